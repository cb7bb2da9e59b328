#pragma once
// Reads the library as the compiler does (clang's front end, the build's flags) and tells, for every public
// operation of the library's folders, what it does with the session lock on each of its paths, and whether
// the comment the compiler attaches to its declaration says so.
//
// Names, overloads, types, templates, implicit calls (constructors, destructors at scope end, default
// member initialisers), macros and conditional compilation are the compiler's. What this reader knows
// itself is the lock's forms, each at its place in the session:
//   - `MLMMessageInstance::lockSession()` takes the lock and `unLockSession()` releases it: a release
//     after a take of the path's own is its own, any other releases the caller's;
//   - a `KXMMSessionLock` local takes as its arguments say when built and releases when it goes out of
//     scope (a `std::optional<KXMMSessionLock>` local likewise from its `emplace`);
//   - the exchanges (`KXMMExchange`, `KXMMXmlExchange`) take or release as the compiler's value of their
//     options says when they exchange (`exchange()`, `exchangeCopyingUnderLock()`, the XML `run()`), on
//     a central server not at all under the short cut; a `KXMMOneWay` as its lock says when it sends, a
//     caller's lock also when it goes out of scope unsent.
// Every other function of the library's folders is read through its body, on every path of clang's CFG,
// with the compiler's value of each lock argument it is given; a path that leaves by an exception runs the
// destructors of its scope. Whatever the reader cannot follow (a lock value it cannot evaluate, a lock held
// other than by a local, a virtual call to a function with a use of the lock, a function or callable with
// one used as a value, kept or handed to code outside the library) fails, naming the public operations
// that reach it.
//
// The words: a claim is a sentence, or a clause after ";", whose subject is the operation ("Takes ...",
// "It takes ...", "...; takes the session lock."), in any comment the compiler attaches to the
// declaration (claimOf, below).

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

// A public operation as read: its name ("Class::name"), where it is declared, the words attached to it and
// what its paths do.
struct Operation {
    std::string name;
    std::string place;
    std::string words;
    bool takes = false;
    bool releases = false;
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
