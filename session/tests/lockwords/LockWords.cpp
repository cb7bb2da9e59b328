// The words: the sentences a declaration's comment says what its operation does with the session lock in,
// and the comment attached to a declaration as its words.

#include <clang/AST/ASTContext.h>
#include <clang/AST/RawCommentList.h>
#include <clang/Lex/Lexer.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "session/tests/lockwords/Reader.h"

namespace lockwords {

// ---- the words ----

namespace {

// The text with each run of white space one space, trimmed.
std::string squeezed(const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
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

}  // namespace

// The sentences the words of the session lock are written in, each with its claim ("It" may open any):
// CONTRIBUTING lists the same. "when <condition>" stands for any condition but the central server's, which
// has a sentence of its own each way.
Claim claimOf(const std::string& words) {
    static const std::regex ends(R"(;|\.(?= |$))");
    static const std::regex namesTheLock(R"(session('s)?[ -]lock)", std::regex::icase);
    static const std::regex when(R"(^takes the session lock when (.+)$)");
    static const std::regex otherwise(R"(session('s)?[ -]lock|central server)");
    static const std::map<std::string, Says> exact{
        {"takes the session lock", Says::Takes},
        {"takes the session lock, except on a central server", Says::TakesOffCentral},
        {"takes the session lock only on a central server", Says::TakesOnlyOnCentral}};
    const std::string flat = squeezed(words);
    Claim c;
    std::smatch m;
    for (std::sregex_token_iterator at(flat.begin(), flat.end(), ends, -1), end; at != end; ++at) {
        const std::string clause = squeezed(*at);
        if (!std::regex_search(clause, namesTheLock)) {
            continue;
        }
        std::string said = clause;
        std::transform(said.begin(), said.end(), said.begin(),
                       [](char x) { return static_cast<char>(std::tolower(static_cast<unsigned char>(x))); });
        said.erase(0, said.rfind("it ", 0) == 0 ? 3 : 0);
        std::optional<Says> takes;
        if (const auto found = exact.find(said); found != exact.end()) {
            takes = found->second;
        } else if (std::regex_match(said, m, when) && !std::regex_search(m[1].str(), otherwise)) {
            takes = Says::TakesWhen;
        }
        if (said == "releases the session lock its caller took") {
            c.releases = true;
        } else if (takes && (c.takes == Says::Nothing || c.takes == *takes)) {
            c.takes = *takes;
        } else if (c.unread.empty()) {
            c.unread = clause;  // none of the sentences, or a second take told otherwise than the first
        }
    }
    return c;
}

// ---- the reading ----
namespace reading {

std::string Reader::textOf(const Stmt* s) const {
    const CharSourceRange range = m_sm.getExpansionRange(s->getSourceRange());
    return squeezed(Lexer::getSourceText(range, m_sm, m_ctx.getLangOpts()).str());
}

// The words of a declaration's comment: its text without the comment's marks and Doxygen's commands; when a
// blank line stands between it and the declaration, they are words apart.
std::string Reader::wordsOf(const Decl* d, bool& apart) const {
    apart = false;
    const RawComment* rc = m_ctx.getRawCommentForDeclNoCache(d);
    if (rc == nullptr) {
        return "";
    }
    const char* end = m_sm.getCharacterData(rc->getEndLoc());
    const char* begin = m_sm.getCharacterData(m_sm.getExpansionLoc(d->getBeginLoc()));
    const std::string between = begin > end ? std::string(end, begin) : "";
    for (size_t nl = between.find('\n'); nl != std::string::npos; nl = between.find('\n', nl + 1)) {
        const size_t next = between.find_first_not_of(" \t\r", nl + 1);
        apart = apart || (next != std::string::npos && between[next] == '\n');
    }
    std::istringstream lines(rc->getFormattedText(m_sm, m_ctx.getDiagnostics()));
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
}  // namespace reading
}  // namespace lockwords
