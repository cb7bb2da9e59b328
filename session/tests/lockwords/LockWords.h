#pragma once
// Reads the library as the compiler does (clang's front end, the flags of the build's compile database) and
// tells, for every public operation of the library's folders, what it does with the session lock on each
// path of clang's CFG, and whether the words of its declaration say so (Words.h). Names, overloads, types,
// templates, implicit calls, macros and conditional compilation are the compiler's; the paths go into every
// function the project's files define (only the system's headers are outside), and a function template the
// library never instantiates is read from its pattern. The reader knows only the lock's forms in the
// session (their names are one table, `SessionNames` in LockWords.cpp): `lockSession()`/`unLockSession()`,
// a `KXMMSessionLock` local (or one emplaced in a local `std::optional`), the exchanges' `exchange()`,
// `exchangeCopyingUnderLock()` and XML `run()` as the compiler's value of their options says, and a
// `KXMMOneWay`'s send and end of scope. Whatever it cannot follow (a lock value it cannot evaluate, a lock
// not held by a local, the platform's lock used otherwise than by those, a virtual call to a use of the
// lock, a function or callable with one used as a value or handed to the system's headers, a call a
// template's arguments decide in a pattern) fails, naming the public operations that reach it. A lock
// value is the one its path gave it (a local's or a parameter's assignments followed); a path that sent
// nothing and touched no lock is a refusal, which the words need not count, unless the central server's
// test sent it there; a path that releases its caller's lock was called holding it.

#include <string>
#include <vector>

#include "session/tests/lockwords/Words.h"

namespace lockwords {

// A file the reading sees in place of what is on disk (the self-test's snippets), its path under the root.
struct GivenFile {
    std::string path;
    std::string text;
};

// A public operation as read: its name ("Class::name"), the words above it, what its paths do and its
// number of parameters (which tells overloads apart).
struct Operation {
    std::string name;
    Words words;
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

// Reads, as one unit, every source and header of `folders` under `root` (as on disk, or as given; a given
// file of another folder is read too, and one of a folder's replaces it), with `flags` (buildFlags()).
Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const std::vector<std::string>& flags);

// The library's folders as the build lists them (`KXMM_SUBSYSTEMS` in CMakeLists.txt under `root`);
// empty when the list is not found there.
std::vector<std::string> libraryFolders(const std::string& root);

// The flags the build compiles the library with, from its compile database (definitions, include
// directories, the standard, the language's options), and clang's resources. Throws std::runtime_error
// where the database has no entry of the library.
std::vector<std::string> buildFlags();
// The library as the build has it, read once.
const Reading& libraryAsBuilt();

}  // namespace lockwords
