#pragma once
// Reads the library as the compiler does (clang's front end, the build's flags) and tells, for every public
// operation of the library's folders, what it does with the session lock on each path of clang's CFG, and
// whether the comment attached to its declaration says so. Names, overloads, types, templates, implicit
// calls, macros and conditional compilation are the compiler's; the reader knows only the lock's forms in
// the session: `lockSession()`/`unLockSession()`, a `KXMMSessionLock` local (or one emplaced in a local
// `std::optional`), the exchanges' `exchange()`, `exchangeCopyingUnderLock()` and XML `run()` as the
// compiler's value of their options says, and a `KXMMOneWay`'s send and end of scope. Whatever it cannot
// follow (a lock value it cannot evaluate, a lock not held by a local, a virtual call to a use of the lock, a
// function or callable with one used as a value) fails, naming the public operations that reach it.

#include <string>
#include <vector>

namespace lockwords {

// What a declaration's words claim. A claim is a sentence, or a clause after ";", whose subject is the
// operation: "Takes the session lock.", "It takes the session lock around its exchange.", "...; takes the
// session lock.", "Releases the session lock its caller took ...". It is conditional only with a condition
// word after it (when, only, except, unless, if): "except on a central server" and "only on a central
// server" are told apart, any other condition says the take is on some paths. The words inside another
// sentence ("Unlike X, which takes the session lock, ...") claim nothing.
enum class Says { Nothing, Takes, TakesOffCentral, TakesOnlyOnCentral, TakesWhen };
struct Claim {
    Says takes = Says::Nothing;
    bool releases = false;
};
Claim claimOf(const std::string& words);

// A file the reading sees in place of what is on disk (the self-test's snippets), its path under the root.
struct GivenFile {
    std::string path;
    std::string text;
};

// A public operation as read: its name ("Class::name"), the words attached to it, what its paths do and
// its number of parameters (which tells overloads apart).
struct Operation {
    std::string name;
    std::string words;
    bool takes = false;
    bool releases = false;
    int parameters = 0;
};

struct Reading {
    std::vector<std::string> errors;  // the front end's own errors: the reading is not to be trusted then
    std::vector<Operation> operations;
    // Every disagreement between an operation's words and its paths, and every place the reading cannot
    // follow with the operations that reach it, one line each.
    std::vector<std::string> disagreements;
};

// Reads, as one unit, every source and header of `folders` under `root` (as on disk, or as given), with
// `flags` (the build's: the standard, include directories, definitions) and clang's resource directory.
Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const std::vector<std::string>& flags);

// The library's folders as the build lists them (`KXMM_SUBSYSTEMS` in CMakeLists.txt under `root`);
// empty when the list is not found there.
std::vector<std::string> libraryFolders(const std::string& root);

// The flags the build reads the library with (the standard, include directories, clang's resources).
std::vector<std::string> buildFlags();
// The library as the build has it, read once.
const Reading& libraryAsBuilt();

}  // namespace lockwords
