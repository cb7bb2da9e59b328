#include "session/tests/lockwords/Words.h"

#include <llvm/Support/ConvertUTF.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace lockwords {

namespace {

bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The plain form of a character of Unicode a person reads as one of ASCII: "" for one of no width, else
// nothing (the character stays as written).
std::optional<std::string> plainForm(llvm::UTF32 c) {
    static const std::map<llvm::UTF32, std::string> forms = [] {
        std::map<llvm::UTF32, std::string> m;
        for (const llvm::UTF32 none : {0xADu, 0x200Bu, 0x200Cu, 0x200Du, 0x2060u, 0xFEFFu}) {
            m[none] = "";
        }
        for (const llvm::UTF32 blank : {0xA0u, 0x1680u, 0x202Fu, 0x205Fu, 0x3000u}) {
            m[blank] = " ";
        }
        for (llvm::UTF32 blank = 0x2000; blank <= 0x200A; ++blank) {
            m[blank] = " ";
        }
        for (const llvm::UTF32 line : {0x85u, 0x2028u, 0x2029u}) {
            m[line] = "\n";
        }
        for (const llvm::UTF32 single : {0x2BCu, 0x2018u, 0x2019u, 0x201Au, 0x201Bu, 0x2032u, 0xFF07u}) {
            m[single] = "'";
        }
        for (const llvm::UTF32 twin : {0x201Cu, 0x201Du, 0x201Eu, 0x201Fu, 0x2033u, 0xFF02u}) {
            m[twin] = "\"";
        }
        for (llvm::UTF32 dash = 0x2010; dash <= 0x2015; ++dash) {
            m[dash] = "-";
        }
        m[0x2212] = "-";
        for (llvm::UTF32 wide = 0xFF01; wide <= 0xFF5E; ++wide) {  // ASCII's forms of full width
            m[wide] = std::string(1, static_cast<char>(wide - 0xFF01 + '!'));
        }
        return m;
    }();
    const auto found = forms.find(c);
    return found != forms.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// The text with each character of Unicode that has a plain form written in it; any other (and a byte that
// is not UTF-8) is left as it is.
std::string plain(const std::string& text) {
    std::string out;
    const auto* at = reinterpret_cast<const llvm::UTF8*>(text.data());
    const llvm::UTF8* const end = at + text.size();
    while (at < end) {
        const llvm::UTF8* const from = at;
        llvm::UTF32 c = 0;
        const bool read = llvm::convertUTF8Sequence(&at, end, &c, llvm::strictConversion) == llvm::conversionOK;
        at = read ? at : from + 1;
        const std::optional<std::string> form = read ? plainForm(c) : std::nullopt;
        out += form ? *form : std::string(reinterpret_cast<const char*>(from), static_cast<size_t>(at - from));
    }
    return out;
}

// Nothing but white space, as read.
bool blank(const std::string& text) {
    const std::string read = plain(text);
    return std::all_of(read.begin(), read.end(), space);
}

// A line of nothing but white space stands in the text, between two line ends.
bool blankLineIn(const std::string& text) {
    const std::string read = plain(text);
    for (size_t nl = read.find('\n'); nl != std::string::npos;) {
        const size_t next = read.find('\n', nl + 1);
        if (next != std::string::npos && blank(read.substr(nl, next - nl))) {
            return true;
        }
        nl = next;
    }
    return false;
}

// A comment's words: its lines but the headings, without Doxygen's commands.
std::string wordsOfText(const std::string& text) {
    std::istringstream lines(plain(text));
    std::string words;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream tokens(line.compare(0, 4, "----") == 0 ? "" : line);  // a heading
        for (std::string t; tokens >> t;) {
            const bool command =
                t.size() > 1 && (t[0] == '@' || t[0] == '\\') && std::isalpha(static_cast<unsigned char>(t[1]));
            words += command ? "" : t + " ";
        }
    }
    return squeezed(words);
}

// A character beyond ASCII in a word of a sentence, as wordsIn gives it: it may stand for any letter.
constexpr char kBeyond = '\x01';

// The words of a sentence, names cut where a capital starts a word in them ("lockSession", "MDLock"), each
// character beyond ASCII one kBeyond.
std::vector<std::string> wordsIn(const std::string& sentence) {
    std::vector<std::string> words;
    std::string word;
    const auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i <= sentence.size(); ++i) {
        const auto c = static_cast<unsigned char>(i < sentence.size() ? sentence[i] : ' ');
        if (c >= 0x80 && c < 0xC0 && !word.empty() && word.back() == kBeyond) {
            continue;  // the rest of the character
        }
        const char letter = c >= 0x80 ? kBeyond : std::isalnum(c) != 0 ? static_cast<char>(c) : '\0';
        const bool capitalStarts = !word.empty() && upper(letter) &&
                                   (lower(word.back()) || (i + 1 < sentence.size() && lower(sentence[i + 1])));
        if (letter == '\0' || capitalStarts) {
            if (!word.empty()) {
                words.push_back(lowered(word));
            }
            word.clear();
        }
        if (letter != '\0') {
            word += letter;
        }
    }
    return words;
}

// How a word reads as a form of "lock": not, as one, or as one only where a character beyond ASCII stands
// for one of its letters (another script's letter that looks like it), beside a plain letter.
enum class LockForm { None, Plain, LookAlike };
LockForm lockFormOf(const std::string& word) {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> all;
        for (const char* before : {"", "un", "re", "dead"}) {
            for (const char* after : {"", "s", "ed", "ing"}) {
                all.push_back(std::string(before) + "lock" + after);
            }
        }
        return all;
    }();
    const bool plainLetter = std::any_of(word.begin(), word.end(), [](char c) { return c != kBeyond; });
    for (const std::string& form : forms) {
        const bool same =
            form.size() == word.size() &&
            std::equal(form.begin(), form.end(), word.begin(), [](char f, char w) { return w == f || w == kBeyond; });
        if (same) {
            return word == form ? LockForm::Plain : plainLetter ? LockForm::LookAlike : LockForm::None;
        }
    }
    return LockForm::None;
}

bool hasLockForm(const std::string& sentence, LockForm form) {
    const std::vector<std::string> words = wordsIn(sentence);
    return std::any_of(words.begin(), words.end(), [form](const std::string& w) { return lockFormOf(w) == form; });
}

// A mutex, by that word in any name, or a standard holder of one.
bool namesAnotherLock(const std::string& sentence) {
    static const std::regex other("mutex|lock_guard|unique_lock|scoped_lock|shared_lock", std::regex::icase);
    return std::regex_search(sentence, other);
}

bool namesTheSessionLock(const std::string& sentence) {
    static const std::regex session(R"(session('s)?[ _-]?lock|lock[ _-]?session)", std::regex::icase);
    return std::regex_search(sentence, session);
}

// A sentence or clause the words of the lock are held to, and what it reads as.
struct Sentence {
    std::string text;
    std::optional<Says> takes;  // one of the take sentences
    bool releases = false;      // the release sentence
};

// The sentences and clauses of the words that speak of the session lock, or of locking and of no other
// lock, or that spell a form of "lock" with another script's letter.
std::vector<Sentence> sentencesOnTheLock(const std::string& words) {
    static const std::regex ends(R"(;|\.(?= |$))");
    static const std::map<std::string, Says> exact{
        {"takes the session lock", Says::Takes},
        {"takes the session lock, except on a central server", Says::TakesOffCentral},
        {"takes the session lock only on a central server", Says::TakesOnlyOnCentral}};
    const std::string flat = squeezed(plain(words));
    std::vector<Sentence> found;
    for (std::sregex_token_iterator at(flat.begin(), flat.end(), ends, -1), end; at != end; ++at) {
        const std::string clause = squeezed(*at);
        const bool held =
            hasLockForm(clause, LockForm::LookAlike) ||
            (hasLockForm(clause, LockForm::Plain) && (!namesAnotherLock(clause) || namesTheSessionLock(clause)));
        if (!held) {
            continue;
        }
        std::string said = lowered(clause);
        said.erase(0, said.rfind("it ", 0) == 0 ? 3 : 0);
        const auto take = exact.find(said);
        found.push_back({clause, take != exact.end() ? std::optional<Says>(take->second) : std::nullopt,
                         said == "releases the session lock its caller took"});
    }
    return found;
}

}  // namespace

std::string squeezed(const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (!space(c)) {
            flat += c;
        } else if (!flat.empty() && flat.back() != ' ') {
            flat += ' ';
        }
    }
    while (!flat.empty() && flat.back() == ' ') {
        flat.pop_back();
    }
    return flat;
}

// The sentences the words of the session lock are written in, each with its claim ("It" may open any):
// CONTRIBUTING lists the same. A take on any condition but the central server's has none: the reader
// could not hold the condition's words to the code.
Claim claimOf(const std::string& words) {
    Claim c;
    for (const Sentence& s : sentencesOnTheLock(words)) {
        if (s.releases) {
            c.releases = true;
        } else if (s.takes && (c.takes == Says::Nothing || c.takes == *s.takes)) {
            c.takes = *s.takes;
        } else if (c.unread.empty()) {
            c.unread = s.text;  // none of the sentences, or a second take told otherwise than the first
        }
    }
    return c;
}

Claim claimOf(const Words& words) {
    Claim c = claimOf(words.above);
    const std::vector<Sentence> apart = sentencesOnTheLock(words.apart);
    if (c.unread.empty() && !apart.empty()) {
        c.unread = apart.front().text;
        c.apart = apart.front().takes || apart.front().releases;
    }
    return c;
}

Words wordsOf(const std::vector<Comment>& comments, const Comment& behind) {
    Words w;
    // A comment after code on its line is that code's: the one behind the declaration on its last line
    // (past what ends it) is its own, one after the previous declaration is not.
    static const std::regex ending(R"(([\s;]|override|final|=\s*(0|delete|default))*)");
    const std::string rest = plain(behind.lineBefore);
    if (!behind.text.empty() && rest.find('\n') == std::string::npos && std::regex_match(rest, ending)) {
        w.above = wordsOfText(behind.text);
    }
    bool joined = true;  // no blank line between the comment and the declaration
    for (auto c = comments.rbegin(); c != comments.rend(); ++c) {
        if (!blank(c->lineBefore) || (c != comments.rbegin() && !blank(c->after))) {
            break;  // the previous declaration or code
        }
        joined = joined && !blankLineIn(c->after);
        std::string& into = joined ? w.above : w.apart;
        into = squeezed(wordsOfText(c->text) + " " + into);
    }
    return w;
}

}  // namespace lockwords
