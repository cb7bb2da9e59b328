#pragma once
// The words above a declaration as a person reads them, and what they claim of the session lock.

#include <string>
#include <vector>

namespace lockwords {

// What a declaration's words claim. A claim is a sentence, or a clause after ";", whose subject is the
// operation, and every sentence or clause that speaks of locking in any form (lock, locked, unlocks,
// lockSession, ...) is one of these, read exactly ("It" may open any):
//   "Takes the session lock."                                     Takes
//   "Takes the session lock, except on a central server."         TakesOffCentral
//   "Takes the session lock only on a central server."            TakesOnlyOnCentral
//   "Releases the session lock its caller took."                  releases
// unless it names another lock and not the session lock: a mutex, by that word in any name (std::mutex,
// cacheMutex, "the attach mutex") or a standard holder of one (std::lock_guard, ...). Any other ("Locks
// the session.", "Takes the lock.", "Called holding the caller's lock.", a take told twice otherwise) is
// kept as `unread`: it claims nothing, and the words fail at the declaration. So is any sentence with a form
// of "lock" spelled with a letter of another script, which may look like the plain one.
enum class Says { Nothing, Takes, TakesOffCentral, TakesOnlyOnCentral };
struct Claim {
    Says takes = Says::Nothing;
    bool releases = false;
    std::string unread;  // the first sentence or clause that speaks of locking in none of them
    bool apart = false;  // `unread` is one of them, but blank lines keep it apart from the declaration
};
Claim claimOf(const std::string& words);

// One comment above a declaration: its text without the comment's marks (clang's formatted text), the
// source before it on its first line, and the source between its end and what follows it (the next
// comment, or the declaration).
struct Comment {
    std::string text;
    std::string lineBefore;
    std::string after;
};

// The words of a declaration: those directly above it and after it on its last line, and those that blank
// lines keep apart from it, up to the previous declaration or code. Plain text: typographic quotes and
// apostrophes, no-break and other spaces of Unicode as their plain forms, a space of no width or a soft
// hyphen as nothing, white space one space, without Doxygen's commands and the headings ("---- ... ----")
// that title a group.
struct Words {
    std::string above;
    std::string apart;
};
// From the comments before the declaration, nearest last, the last the one the front end attaches to it,
// and the first comment after its end, whose `lineBefore` is the source between them.
Words wordsOf(const std::vector<Comment>& comments, const Comment& behind = {});
// The claim of the words directly above, and every sentence apart from them that speaks of locking as
// `unread`, `apart` where it is one of the sentences.
Claim claimOf(const Words& words);

// The text with each run of white space one space, trimmed.
std::string squeezed(const std::string& text);

}  // namespace lockwords
