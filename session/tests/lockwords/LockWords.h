#pragma once
// The lock words' reader: what each public operation of the library does with the session lock, held to
// the words of its declaration. The words are Words.h's: which comments about a declaration are read, as a
// person reads them, and the sentences they may claim in (claimOf); any other sentence that speaks of
// locking fails.
//
// What it reads. The library as the build compiles it, with clang's front end: every source the build's
// compile database lists for the library (a unity batch's includes), each with the flags its entry gives
// (sources that share them one unit, a source with definitions of its own another), and every header of
// the library's folders (KXMM_SUBSYSTEMS) (CompileDatabase.cpp). Names, overloads, types, templates,
// implicit calls, macros and conditional compilation are the compiler's. The front end keeps clang's
// predefined macros (told it is g++, the system's headers do not parse); the build's compiler's are
// asked of it (`-dM -E`), and the two sets compared.
//
// What it knows by hand. Only the session's own forms, by the names of one table (`SessionNames`, Reader.h):
// `lockSession()`/`unLockSession()` (operations themselves, a take and a release); a `KXMMSessionLock` local
// (or one emplaced in a local `std::optional`); the exchanges' `exchange()`, `exchangeCopyingUnderLock()`
// and XML `run()`, and a `KXMMOneWay`'s send and end of scope, as the compiler's value of their options
// says (SessionLock's enumerators told by name); the session's transport (`SendRequestToKXMLM` and the
// others: a call of one is a send, wherever it is); the API base's `isCentralServer()` on the operation's
// own object as the central server's test. Everything else is followed.
//
// The passes, each in the file named for it:
//   LockWords.cpp   the comments about a declaration as the source has them, for Words.cpp to read;
//   Words.cpp       the words of those comments, and what they claim;
//   Names.cpp       the session's types and functions told by their names;
//   Values.cpp      a lock value where it is used: a constant, what the path assigned to a local or a
//                   parameter, the caller's binding, either side of a central-server test;
//   Paths.cpp       each function walked over clang's CFG, per binding of its lock parameters, into every
//                   function the project's files define (only the system's headers are outside); a path
//                   carries its events, its central-server condition, its scope objects that release, and
//                   whether it sent (Path, Reader.h);
//   Events.cpp      the forms' events on a path: a take, a take released again, a release (of its own take
//                   or its caller's), and an exception's way out through the scope objects;
//   Unfollowed.cpp  what the reading cannot follow;
//   Verdict.cpp     the public operations (a class template's members with their pattern's words; a
//                   template no use instantiates read from its pattern), what their paths do (Use) against
//                   their words' claim (a take on a condition other than the central server's fails,
//                   whatever the words), and the failures with the operations reaching them;
//   CompileDatabase.cpp  the units, the flags, the front end, and the conditionals the compilers split.
//
// What fails closed. The front end's errors; a conditional of the project's files on a macro the two
// compilers define apart, or on a question no macro answers (`__has_builtin`, `__has_include`); a lock
// value it cannot evaluate; a lock not held by a local; a second take on a path that holds it, or a return
// holding it; the platform's lock used otherwise than by the session's take and release; a virtual call to
// a use of the lock; a function or callable with one used as a value or handed to the system's headers; a
// call a template's arguments decide in a pattern nobody instantiates; a class template's member nothing
// calls; a recursion through another function. Each names the public operations that reach it.
//
// The counting. A path that sent nothing and touched no lock is a refusal, which the words need not count,
// unless the central server's test sent it away (on either side, no other condition deciding after it); a
// path that releases its caller's lock was called holding it.

#include <map>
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
    // An operation the unit declares and does not define ("name/parameters"), with its failure's line:
    // another unit may define it (readUnits()).
    std::map<std::string, std::string> undefined;
};

// How the build compiles the library: the flags clang's front end reads it with, and the macros the build's
// compiler predefines with them (name, or name(parameters), to its definition).
struct BuildFlags {
    std::vector<std::string> flags;
    std::map<std::string, std::string> compilersMacros;
    // The sources the build compiles with these flags (absolute paths), where read from its compile
    // database; none: the folders' own. `headers`: every header of the folders is read with them too.
    std::vector<std::string> sources;
    bool headers = true;
    // The build's folder, where its entry was compiled: a header configured into it is the library's.
    std::string buildFolder;
};

// Reads, as one unit, every source and header of `folders` under `root` (as on disk, or as given; a given
// file of another folder is read too, and one of a folder's replaces it), with `build` (buildFlags()).
Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const BuildFlags& build);

// Reads the library's folders as the build compiles them: each of `units` one unit (the unity batches, which
// share their flags, one; each source with definitions of its own, another), one reading of them all, where
// an operation one unit declares and another defines is read where it is defined.
Reading readUnits(const std::string& root, const std::vector<std::string>& folders, const std::vector<GivenFile>& given,
                  const std::vector<BuildFlags>& units);

// The library's sources in a compile database (its entries under CMakeFiles/kxmm.dir/; a unity batch's are
// the sources it includes), grouped by the flags the build compiles them with, the batches' group first.
// Throws std::runtime_error where the database cannot be read or has no entry of the library.
std::vector<BuildFlags> libraryUnits(const std::string& database);

// The library's folders as the build lists them (`KXMM_SUBSYSTEMS` in CMakeLists.txt under `root`);
// empty when the list is not found there.
std::vector<std::string> libraryFolders(const std::string& root);

// The flags the build compiles the library's unity batches with, from its compile database (definitions,
// include directories, the standard, the language's options), and clang's resources; the macros its
// compiler predefines with them; no sources. Throws as libraryUnits().
BuildFlags buildFlags();
// The library as the build has it, read once.
const Reading& libraryAsBuilt();

}  // namespace lockwords
