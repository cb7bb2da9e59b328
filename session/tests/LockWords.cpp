#include "session/tests/LockWords.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lockwords {
namespace {

// ---- the text ----

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments, string and character literals and preprocessor lines blanked: the same length
// and the same line breaks, so that offsets and lines stay those of the text. A literal keeps its quotes.
std::string blanked(const std::string& text, std::vector<std::pair<size_t, size_t>>& directives) {
    std::string code = text;
    const size_t n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k) {
            code[k] = code[k] == '\n' ? '\n' : ' ';
        }
    };
    auto lineEnd = [&](size_t from) {
        const size_t end = text.find('\n', from);
        return end == std::string::npos ? n : end;
    };
    bool lineStart = true;
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        size_t stop = i + 1;
        if (lineStart && c == '#') {
            stop = i;
            while (stop < n && (text[stop] != '\n' || (stop > 0 && text[stop - 1] == '\\'))) {
                ++stop;
            }
            directives.emplace_back(i, stop);
            blank(i, stop);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            stop = lineEnd(i);
            blank(i, stop);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            stop = end == std::string::npos ? n : end + 2;
            blank(i, stop);
        } else if (c == '"' || (c == '\'' && !(i > 0 && isIdentChar(text[i - 1])))) {  // not a digit separator
            size_t k = i + 1;
            while (k < n && text[k] != c && text[k] != '\n') {
                k += text[k] == '\\' ? 2 : 1;
            }
            blank(i + 1, k);
            stop = k + 1;
        }
        lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t'));
        i = stop;
    }
    return code;
}

struct Token {
    std::string text;
    size_t at = 0;
    bool ident = false;
};

std::vector<Token> tokenize(const std::string& code, size_t from, size_t to) {
    std::vector<Token> tokens;
    static const char* const pairs[] = {"::", "->", "&&", "||"};
    for (size_t i = from; i < to;) {
        const char c = code[i];
        size_t k = i + 1;
        if (std::isspace(static_cast<unsigned char>(c))) {
            i = k;
            continue;
        }
        if (isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c))) {
            while (k < to && (isIdentChar(code[k]) || (!isIdentStart(c) && code[k] == '.'))) {
                ++k;
            }
        } else {
            for (const char* p : pairs) {
                if (i + 1 < to && c == p[0] && code[i + 1] == p[1]) {
                    k = i + 2;
                }
            }
        }
        tokens.push_back({code.substr(i, k - i), i, isIdentStart(c)});
        i = k;
    }
    return tokens;
}

bool opens(const std::string& s) { return s == "(" || s == "[" || s == "{"; }
bool closes(const std::string& s) { return s == ")" || s == "]" || s == "}"; }

// The index of the token that closes the bracket opened at `open` (one of ( [ {), or tokens.size().
size_t closing(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        depth += opens(t[i].text) ? 1 : closes(t[i].text) ? -1 : 0;
        if (depth == 0) {
            return i;
        }
    }
    return t.size();
}

// The index of the `>` that closes the template arguments opened at `open`, or t.size().
size_t closingAngle(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        const std::string& x = t[i].text;
        depth += x == "<" ? 1 : x == ">" ? -1 : 0;
        if (depth == 0) {
            return i;
        }
        if (x == ";" || x == "{" || x == ")") {
            break;
        }
    }
    return t.size();
}

// The arguments or parameters between the bracket at `open` and its closing one, split at their top-level
// commas (empty for none).
using Span = std::pair<size_t, size_t>;  // offsets into the code: from, to

std::vector<Span> spansTopLevel(const std::string& code, const std::vector<Token>& t, size_t open, size_t close) {
    std::vector<Span> parts;
    int depth = 0;
    size_t start = t[open].at + 1;
    for (size_t i = open + 1; i < close; ++i) {
        const std::string& s = t[i].text;
        depth += opens(s) || s == "<" ? 1 : closes(s) || s == ">" ? -1 : 0;
        if (s == "," && depth == 0) {
            parts.emplace_back(start, t[i].at);
            start = t[i].at + 1;
        }
    }
    const std::string last = code.substr(start, t[close].at - start);
    if (!parts.empty() || last.find_first_not_of(" \t\n") != std::string::npos) {
        parts.emplace_back(start, t[close].at);
    }
    return parts;
}

std::vector<std::string> splitTopLevel(const std::string& code, const std::vector<Token>& t, size_t open,
                                       size_t close) {
    std::vector<std::string> parts;
    for (const auto& [from, to] : spansTopLevel(code, t, open, close)) {
        parts.push_back(code.substr(from, to - from));
    }
    return parts;
}

std::vector<Span> argumentSpans(const std::string& code, const std::vector<Token>& t, size_t open) {
    const size_t close = closing(t, open);
    return close < t.size() ? spansTopLevel(code, t, open, close) : std::vector<Span>{};
}

std::vector<std::string> argumentsAt(const std::string& code, const std::vector<Token>& t, size_t open) {
    std::vector<std::string> args;
    for (const auto& [from, to] : argumentSpans(code, t, open)) {
        args.push_back(code.substr(from, to - from));
    }
    return args;
}

bool hasWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !isIdentChar(text[at - 1]);
        const bool after = at + word.size() >= text.size() || !isIdentChar(text[at + word.size()]);
        if (before && after) {
            return true;
        }
    }
    return false;
}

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

int lineAt(const Source& s, size_t offset) {
    return 1 + static_cast<int>(std::upper_bound(s.lineEnds.begin(), s.lineEnds.end(), offset) - s.lineEnds.begin());
}

// The comment lines directly above line `line` (1-based), section headings ("// ---- ... ----") left out;
// with `apart`, those above the blank lines or headings that stand between a comment and the line.
std::string wordsAbove(const Source& s, int line, bool apart) {
    std::string words;
    bool skipping = apart;  // the gap, which must come first
    for (int i = line - 2; i >= 0; --i) {
        const size_t begin = i == 0 ? 0 : s.lineEnds[static_cast<size_t>(i - 1)] + 1;
        const std::string l = s.text.substr(begin, s.lineEnds[static_cast<size_t>(i)] - begin);
        const size_t first = l.find_first_not_of(" \t");
        const bool gap = first == std::string::npos || l.compare(first, 7, "// ----") == 0;
        if (skipping && (gap || i == line - 2)) {
            skipping = gap;
            if (gap) {
                continue;
            }
            break;
        }
        skipping = false;
        if (gap || l.compare(first, 2, "//") != 0) {
            break;
        }
        const size_t from = l.find_first_not_of('/', first);  // "//" and "///" alike
        words = (from == std::string::npos ? "" : l.substr(from)) + " " + words;
    }
    return words;
}

// The parameters with the session lock's or the exchange options' type: position, name and default.
struct LockParameter {
    size_t index = 0;
    std::string name;
    std::string defaultValue;
};

std::vector<LockParameter> readLockParameters(const std::string& params) {
    std::vector<LockParameter> found;
    const std::string code = "(" + params + ")";
    const std::vector<Token> t = tokenize(code, 0, code.size());
    const std::vector<std::string> parts = splitTopLevel(code, t, 0, closing(t, 0));
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<Token> p = tokenize(parts[i], 0, parts[i].size());
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            const std::string& x = p[k].text;
            if ((x == "SessionLock" || x == "ExchangeOptions" || x == "XmlOptions") && p[k + 1].text != "::") {
                size_t n = k + 1;
                while (n < p.size() && !p[n].ident) {
                    ++n;
                }
                const size_t eq = parts[i].find('=');
                found.push_back({i, n < p.size() ? p[n].text : "",
                                 eq == std::string::npos ? "" : squeezed(parts[i].substr(eq + 1))});
                break;
            }
        }
    }
    return found;
}

// The same parameter lists are asked about again and again: each is read once.
const std::vector<LockParameter>& lockParameters(const std::string& params) {
    static std::map<std::string, std::vector<LockParameter>> read;
    const auto known = read.find(params);
    return known != read.end() ? known->second : read.emplace(params, readLockParameters(params)).first->second;
}

// The session lock's own names.
const std::set<std::string>& vocabulary() {
    static const std::set<std::string> names{"KXMMSessionLock", "lockSession",     "unLockSession", "SessionLock",
                                             "MDLock",          "ExchangeOptions", "XmlOptions"};
    return names;
}

bool byReference(const std::string& declarator) {
    return declarator.find('&') != std::string::npos || declarator.find('*') != std::string::npos;
}

// ---- the words ----

bool beginsWith(const std::string& text, const std::string& words) {
    return text.compare(0, words.size(), words) == 0 &&
           (text.size() == words.size() || !isIdentChar(text[words.size()]));
}

// What the words after "takes the session lock" make of the claim: a condition word makes it
// conditional, and a condition on a central server says which one.
Says takesWith(const std::string& rest) {
    static const char* const conditions[] = {"when", "only", "except", "unless", "if"};
    if (std::none_of(std::begin(conditions), std::end(conditions), [&](const char* c) { return hasWord(rest, c); })) {
        return Says::Takes;
    }
    if (rest.find("central server") == std::string::npos) {
        return Says::TakesWhen;
    }
    return hasWord(rest, "except") || hasWord(rest, "unless") ? Says::TakesOffCentral : Says::TakesOnlyOnCentral;
}

}  // namespace

Claim claimOf(const std::string& words) {
    std::string flat = squeezed(words);
    std::transform(flat.begin(), flat.end(), flat.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    static const std::string takes = "takes the session lock";
    static const std::string releases = "releases the session lock its caller took";
    Claim claim;
    size_t from = 0;
    for (size_t at = 0; at <= flat.size(); ++at) {
        const bool ends =
            at == flat.size() || flat[at] == ';' || (flat[at] == '.' && (at + 1 == flat.size() || flat[at + 1] == ' '));
        if (!ends) {
            continue;
        }
        std::string clause = squeezed(flat.substr(from, at - from));
        from = at + 1;
        clause = beginsWith(clause, "it") ? clause.substr(3) : clause;  // "It takes ...": the operation
        if (beginsWith(clause, releases)) {
            claim.releases = true;
        } else if (beginsWith(clause, takes)) {
            claim.takes = takesWith(clause.substr(takes.size()));
        }
    }
    return claim;
}

namespace {

// Which tokens of [from, to) run on some paths of their expression only: the right of && and ||, and the
// arms of ?:, each to the end of its operand (a comma, a semicolon or the closing bracket).
std::vector<bool> someOnlyZones(const std::vector<Token>& t, size_t from, size_t to) {
    std::vector<bool> zone(to - from, false);
    struct Level {
        bool inherited;
        bool now;
    };
    std::vector<Level> levels{{false, false}};
    for (size_t i = from; i < to; ++i) {
        const std::string& x = t[i].text;
        if (closes(x) && levels.size() > 1) {
            levels.pop_back();
        }
        if (x == "," || x == ";") {
            levels.back().now = levels.back().inherited;
        }
        if (x == "&&" || x == "||" || x == "?") {
            levels.back().now = true;
        }
        zone[i - from] = levels.back().now;
        if (opens(x)) {
            levels.push_back({levels.back().now, levels.back().now});
        }
    }
    return zone;
}

}  // namespace

// ---- what a function does ----

bool isShape(const std::string& path) {
    return path.rfind("session/", 0) == 0 && path.rfind("session/KXMMbase.", 0) != 0;
}

void LockUse::then(const LockUse& next, const std::string& via) {
    auto chained = [&](const std::string& why) { return via.empty() ? why : why.empty() ? via : via + " <- " + why; };
    if (next.takesSome && whyTakes.empty()) {
        whyTakes = chained(next.whyTakes);
    }
    if (next.releases && whyReleases.empty()) {
        whyReleases = chained(next.whyReleases);
    }
    if (!releasesAlways) {  // a return after this released leaves nothing held
        leavesHeld = leavesHeld || next.leavesHeld;
        whereHeld = whereHeld.empty() ? next.whereHeld : whereHeld;
    }
    takesAlways = takesAlways || next.takesAlways;
    takesOffCentral = takesOffCentral || next.takesOffCentral;
    takesSome = takesSome || next.takesSome;
    takesOnCentral = takesOnCentral || next.takesOnCentral;
    releases = releases || next.releases;
    releasesAlways = releasesAlways || next.releasesAlways;
    unread.insert(next.unread.begin(), next.unread.end());
    for (const auto& [name, always] : next.passes) {
        passes[name] = passes[name] || always;
    }
}

LockUse LockUse::either(const LockUse& a, const LockUse& b) {
    LockUse use = a;
    use.then(b, "");
    use.takesAlways = a.takesAlways && b.takesAlways;
    use.takesOffCentral = a.takesOffCentral && b.takesOffCentral;
    use.releasesAlways = a.releasesAlways && b.releasesAlways;
    use.leavesHeld = a.leavesHeld || b.leavesHeld;
    use.whereHeld = !a.whereHeld.empty() ? a.whereHeld : b.whereHeld;
    for (auto& [name, always] : use.passes) {
        always = a.passes.count(name) != 0 && b.passes.count(name) != 0 && a.passes.at(name) && b.passes.at(name);
    }
    return use;
}

void LockUse::onSomePathsOnly() {
    takesAlways = false;
    takesOffCentral = false;
    releasesAlways = false;
    for (auto& pass : passes) {
        pass.second = false;
    }
}

void LockUse::returned() {
    if (!(leavesHeld && releases)) {
        whereHeld.clear();  // kept only to tell where a release is missed
    }
    releasesAlways = releasesAlways && !leavesHeld;
    leavesHeld = false;
}

namespace {
LockUse taking(const std::string& why, bool offCentralOnly) {
    LockUse use;
    use.takesSome = use.takesOffCentral = true;
    use.takesAlways = use.takesOnCentral = !offCentralOnly;
    use.whyTakes = why;
    return use;
}
LockUse releasing(const std::string& why) {
    LockUse use;
    use.releases = use.releasesAlways = true;
    use.whyReleases = why;
    return use;
}
LockUse unreadAt(const std::string& where, const std::string& what, const std::string& text) {
    LockUse use;
    use.unread.insert({where, what, squeezed(text)});
    return use;
}
}  // namespace

// ---- parsing the sources ----

void Analysis::add(const std::string& path, const std::string& text) {
    Source s{path, text, "", {}, {}};
    s.code = blanked(text, s.directives);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        s.lineEnds.push_back(at);
    }
    m_sources.push_back(std::move(s));
}

void Analysis::parse() {
    for (const Source& s : m_sources) {
        parseSource(s);
    }
    for (const Definition& d : m_definitions) {
        m_byName.emplace(d.name, &d);
    }
    // Another name of a class of the library is followed as the class; one of the lock's own is not.
    for (const auto& [alias, where] : m_aliases) {
        const std::string text = where.first->code.substr(where.second.first, where.second.second - where.second.first);
        const std::vector<Token> t = tokenize(text, 0, text.size());
        const auto target =
            std::find_if(t.begin() + 3, t.end(), [](const Token& x) { return x.ident && x.text != "std"; });
        if (target != t.end() && m_classes.count(target->text) != 0 && vocabulary().count(target->text) == 0) {
            m_aliasOf[alias] = target->text;
            m_classes.insert(alias);
            consume(*where.first, where.second.first, where.second.second);
        }
    }
}

// The bodies, read when what a function does is first asked: a caller of declarations() alone pays none of it.
void Analysis::read() {
    if (m_read) {
        return;
    }
    m_read = true;
    readEverything();
    collectLockNames();
    checkClosure();
    readEverything();  // again: what a function cannot follow now reaches every operation that calls it
}

void Analysis::readEverything() {
    m_done.clear();
    for (const Definition& d : m_definitions) {
        useOfDefinition(d);
    }
}

// A scope of a source: a namespace or a class.
struct Scope {
    bool isClass = false;
    std::string name;
    bool publicAccess = true;
    bool hidden = false;  // an anonymous or detail namespace: nothing in it is an entry point
};

// One statement at scope level: tokens [begin, end], `end` its `;` or `{` and `next` where the following
// one begins; `head` after its template parameters and attributes; `paren` its first top-level `(` (or
// end); `firstAssign` its first `=` before that (or end).
struct Statement {
    size_t begin = 0;
    size_t head = 0;
    size_t end = 0;
    size_t next = 0;
    size_t paren = 0;
    size_t firstAssign = 0;
    size_t init = 0;  // a constructor's member initialisers: their `:` (or end)
};

// A source being parsed: its tokens and the scopes open where the parsing is.
struct Analysis::Parsing {
    explicit Parsing(const Source& source) : s(source), t(tokenize(source.code, 0, source.code.size())) {}
    const Source& s;
    std::vector<Token> t;
    std::vector<Scope> scopes{Scope{}};
    bool header() const { return s.path.size() > 2 && s.path.compare(s.path.size() - 2, 2, ".h") == 0; }
    std::string text(size_t from, size_t to) const {
        return to > from ? s.code.substr(t[from].at, t[to - 1].at + t[to - 1].text.size() - t[from].at) : std::string();
    }
};

namespace {
enum class Kind { Namespace, Class, Function, Other };

// Past a constructor's member initialisers `: a(x), b{y}` that begin at `colon`: its body's `{`.
size_t pastInitialisers(const std::vector<Token>& t, size_t colon) {
    size_t k = colon + 1;
    while (k < t.size()) {
        while (k < t.size() && (t[k].ident || t[k].text == "::")) {
            ++k;
        }
        k = k < t.size() && t[k].text == "<" ? closingAngle(t, k) + 1 : k;
        if (k >= t.size() || (t[k].text != "(" && t[k].text != "{")) {
            return k;
        }
        k = closing(t, k) + 1;
        if (k >= t.size() || t[k].text != ",") {
            return k;
        }
        ++k;
    }
    return k;
}

Statement statementAt(const std::vector<Token>& t, size_t begin, size_t end) {
    Statement st{begin, begin, end, t[end].text == "{" ? closing(t, end) + 1 : end + 1, end, end, end};
    if (t[st.head].text == "template" && st.head + 1 < end && t[st.head + 1].text == "<") {
        st.head = std::min(closingAngle(t, st.head + 1) + 1, end);
    }
    while (st.head < end && t[st.head].text == "[") {
        st.head = closing(t, st.head) + 1;
    }
    int angle = 0;
    for (size_t k = st.head; k < end; ++k) {
        const std::string& x = t[k].text;
        angle += x == "<" ? 1 : x == ">" ? -1 : 0;
        if (x == "=" && st.firstAssign == end) {
            st.firstAssign = k;
        }
        if (x == "(" && angle == 0 && st.paren == end) {
            st.paren = k;
        }
        if (x == "(" || x == "[") {
            k = closing(t, k);
        }
    }
    return st;
}

bool isTypeHead(const std::vector<Token>& t, const Statement& st) {
    const std::string& first = t[st.head].text;
    return first == "class" || first == "struct" || first == "union" || first == "enum" ||
           (first == "typedef" && st.head + 1 < st.end &&
            (t[st.head + 1].text == "struct" || t[st.head + 1].text == "enum"));
}

// The classifier: what a statement at scope level is.
Kind kindOf(const std::vector<Token>& t, const Statement& st) {
    const std::string& first = st.head < st.end ? t[st.head].text : t[st.end].text;
    const bool braced = t[st.end].text == "{";
    const bool typeHead = isTypeHead(t, st);
    if (braced && (first == "namespace" || (first == "extern" && st.paren == st.end))) {
        return Kind::Namespace;
    }
    if (braced && typeHead && st.paren == st.end && first != "enum" && st.firstAssign == st.end) {
        return Kind::Class;
    }
    static const std::set<std::string> notFunctions{"using", "typedef", "friend", "static_assert", "return"};
    if (st.paren == st.end || st.paren > st.firstAssign || typeHead || notFunctions.count(first) != 0) {
        return Kind::Other;
    }
    static const std::set<std::string> bodyAfter{")", "}", "const", "noexcept", "override", "final", "mutable"};
    return !braced || bodyAfter.count(t[st.end - 1].text) != 0 ? Kind::Function : Kind::Other;
}

// A function's name, and the class that qualifies it (`Class::name`), from the tokens before its
// parameters.
std::pair<std::string, std::string> functionName(const std::vector<Token>& t, const Statement& st) {
    const size_t n = st.paren;
    if (n > st.head && t[n - 1].ident) {
        const bool destructor = n - 1 > st.head && t[n - 2].text == "~";
        const size_t q = destructor ? n - 2 : n - 1;
        const std::string name = (destructor ? "~" : "") + t[n - 1].text;
        const bool qualified = q > st.head + 1 && t[q - 1].text == "::" && t[q - 2].ident;
        return {name, qualified ? t[q - 2].text : ""};
    }
    for (size_t k = st.head; k < n; ++k) {
        if (t[k].text == "operator") {
            std::string name = "operator";
            for (size_t o = k + 1; o < n; ++o) {
                name += t[o].text;
            }
            return {name, ""};
        }
    }
    return {"", ""};
}
}  // namespace

// The source read one statement at a time, each given to the step of its kind.
void Analysis::parseSource(const Source& s) {
    Parsing p(s);
    for (size_t i = 0; i < p.t.size();) {
        i = parseStatement(p, i);
    }
}

size_t Analysis::parseStatement(Parsing& p, size_t i) {
    const std::vector<Token>& t = p.t;
    const std::string& tok = t[i].text;
    if (tok == "}" || tok == ";") {  // a scope ends, or an empty statement
        if (tok == "}" && p.scopes.size() > 1) {
            p.scopes.pop_back();
        }
        return i + 1;
    }
    if (i + 1 < t.size() && t[i + 1].text == ":" && (tok == "public" || tok == "private" || tok == "protected")) {
        p.scopes.back().publicAccess = tok == "public";
        return i + 2;
    }
    size_t end = i;
    size_t init = t.size();
    while (end < t.size() && t[end].text != ";" && t[end].text != "{") {
        if (t[end].text == ":" && end > i && t[end - 1].text == ")" && init == t.size()) {
            init = end;  // a constructor's member initialisers, braced ones included, come before its body
            end = pastInitialisers(t, end);
            continue;
        }
        end = opens(t[end].text) ? closing(t, end) + 1 : end + 1;
    }
    if (end >= t.size()) {
        return t.size();
    }
    Statement st = statementAt(t, i, end);
    st.init = std::min(init, end);
    switch (kindOf(t, st)) {
        case Kind::Namespace:
            openNamespace(p, st);
            return end + 1;
        case Kind::Class:
            openClass(p, st);
            return end + 1;
        case Kind::Function:
            addFunction(p, st);
            return st.next;
        case Kind::Other:
            addVariable(p, st);
            return st.next;
    }
    return st.next;
}

void Analysis::openNamespace(Parsing& p, const Statement& st) {
    Scope ns;
    const bool named = st.head + 1 < st.end && p.t[st.head + 1].ident;
    ns.name = named ? p.t[st.head + 1].text : "";
    ns.hidden = (!named && p.t[st.head].text == "namespace") || ns.name.find("detail") != std::string::npos ||
                p.scopes.back().hidden;
    if (named) {
        m_namespaces.insert(ns.name);
    }
    p.scopes.push_back(ns);
}

void Analysis::openClass(Parsing& p, const Statement& st) {
    const std::vector<Token>& t = p.t;
    const std::string& first = t[st.head].text;
    size_t k = st.head + (first == "typedef" ? 2 : 1);
    while (k < st.end && (t[k].text == "[" || t[k].text == "alignas")) {
        k = t[k].text == "[" ? closing(t, k) + 1 : closing(t, k + 1) + 1;
    }
    const Scope cls{true, k < st.end ? t[k].text : "", first != "class", p.scopes.back().hidden};
    for (size_t b = k; b + 1 < st.end; ++b) {
        if (t[b].text != ":") {
            continue;
        }
        static const std::set<std::string> access{"public", "virtual", "private", "protected"};
        size_t n = b + 1;
        while (n < st.end && access.count(t[n].text) != 0) {
            ++n;
        }
        if (n < st.end) {
            m_bases[cls.name] = t[n].text;
        }
        break;
    }
    m_classes.insert(cls.name);
    if (isShape(p.s.path)) {  // a shape's members carry the lock, read where its functions are called
        m_shapeDeclarations[&p.s].emplace_back(t[st.end].at, t[std::min(closing(t, st.end), t.size() - 1)].at);
    }
    if (k < st.end) {
        consume(p.s, t[k].at, t[k].at + 1);  // its name; a base is made with it, which is not followed
    }
    p.scopes.push_back(cls);
}

// A function: a definition where it has a body (or is defaulted out of its class), and a public
// operation where it is declared in a header where callers reach it.
void Analysis::addFunction(Parsing& p, const Statement& st) {
    const auto [name, qualifier] = functionName(p.t, st);
    static const std::set<std::string> notNames{"void",  "int", "char",   "bool",     "long",   "if",
                                                "while", "for", "switch", "decltype", "sizeof", "alignas"};
    if (name.empty() || notNames.count(name) != 0) {
        return;
    }
    const std::vector<Token>& t = p.t;
    const size_t close = closing(t, st.paren);
    const Scope& scope = p.scopes.back();
    const std::string owner = qualifier.empty() && scope.isClass ? scope.name : qualifier;
    const Function function{p.s.path, lineAt(p.s, t[st.begin].at), owner, name,
                            p.s.code.substr(t[st.paren].at + 1, t[close].at - t[st.paren].at - 1)};
    const bool braced = t[st.end].text == "{";
    const std::string after = p.text(close, st.init);
    if (braced || (!qualifier.empty() && hasWord(after, "default"))) {
        m_definitions.push_back(
            {function, t[st.end].at, braced ? t[st.next - 1].at : t[st.end].at, t[st.init].at, &p.s});
    }
    if (hasWord(p.text(st.head, st.paren), "virtual") || hasWord(after, "override") || hasWord(after, "final")) {
        m_virtual.insert(owner + "::" + name);
    }
    consumeHead(p, st, close);
    const bool entry = p.header() && qualifier.empty() && !scope.hidden &&
                       (scope.isClass ? scope.publicAccess : t[st.head].text != "static");
    if (entry) {
        m_declarations.push_back({function, wordsAbove(p.s, function.line, false), wordsAbove(p.s, function.line, true),
                                  hasWord(after, "delete") || hasWord(after, "default")});
    }
}

// Anything else: a class's data member is kept for its type, and a named set of exchange options with its
// initialiser, to be read where it is used.
void Analysis::addVariable(Parsing& p, const Statement& st) {
    const std::vector<Token>& t = p.t;
    if (isShape(p.s.path) && t[st.head].text == "enum") {
        m_shapeDeclarations[&p.s].emplace_back(t[st.begin].at, t[st.next - 1].at);
    }
    if (t[st.head].text == "using" && st.head + 3 < st.end && t[st.head + 1].ident && t[st.head + 2].text == "=") {
        m_aliases[t[st.head + 1].text] = {&p.s, {t[st.begin].at, t[st.end].at}};  // a class's other name
    }
    if (p.scopes.back().isClass && st.paren == st.end) {
        m_members[p.scopes.back().name] += p.text(st.begin, st.next) + "\n";
    }
    for (size_t k = st.head; k + 2 <= st.end && k < st.paren; ++k) {
        if ((t[k].text == "ExchangeOptions" || t[k].text == "XmlOptions") && t[k + 1].ident &&
            (t[k + 2].text == "=" || t[k + 2].text == "{")) {
            const std::string owner = p.scopes.back().isClass ? p.scopes.back().name + "::" : "";
            m_optionSets[owner + t[k + 1].text] = p.text(k + 2, st.next);
            consume(p.s, t[st.begin].at, t[st.next - 1].at + 1);  // its initialiser is read where it is used
        }
    }
}

// What a function's declaration names that the reading follows: its name and class; its lock parameters
// with their defaults, read where it is called; and the types of what it takes or gives by reference or
// by pointer. A value of a class is made and destroyed where it is passed, which is not followed, and
// the lock's own types in any other parameter are not either.
void Analysis::consumeHead(Parsing& p, const Statement& st, size_t close) {
    const std::vector<Token>& t = p.t;
    size_t name = st.paren - 1;
    name -= name > st.head && t[name - 1].text == "~" ? 1 : 0;
    while (name >= st.head + 2 && t[name - 1].text == "::" && t[name - 2].ident) {
        name -= 2;
    }
    const bool ownResult = std::any_of(t.begin() + static_cast<long>(st.head), t.begin() + static_cast<long>(name),
                                       [](const Token& x) { return vocabulary().count(x.text) != 0; });
    consume(p.s, t[byReference(p.text(st.head, name)) && !ownResult ? st.head : name].at, t[st.paren].at);
    for (const auto& [from, to] : spansTopLevel(p.s.code, t, st.paren, close)) {
        const std::string parameter = p.s.code.substr(from, to - from);
        const size_t declared = std::min(parameter.find('='), parameter.size());  // a default is read nowhere
        const std::vector<Token> names = tokenize(parameter, 0, declared);
        const bool own =
            std::any_of(names.begin(), names.end(), [](const Token& x) { return vocabulary().count(x.text) != 0; });
        if (!lockParameters(parameter).empty()) {  // a lock parameter, its default read where it is called
            consume(p.s, from, to);
        } else if (byReference(parameter.substr(0, declared)) && !own) {
            consume(p.s, from, from + declared);
        }
    }
}

// ---- types and names ----

struct Analysis::Type {
    enum Kind { Unknown, Outside, Class } kind = Unknown;
    std::string name;  // of a class of the library; otherwise the type's own name when known
};

// A body being read: its tokens, what it declared so far, and whether it took the lock by hand.
struct Analysis::Reading {
    explicit Reading(const Definition& definition)
        : d(definition),
          t(tokenize(definition.source->code, definition.initBegin, definition.bodyEnd + 1)),
          shape(isShape(definition.path)) {}
    const Definition& d;
    std::vector<Token> t;
    bool shape = false;
    bool tookByHand = false;
    std::map<std::string, LockUse> lambdas;  // variable -> what the lambda it holds does
    std::set<std::string> deferredLocks;     // scope locks declared to be taken later (emplaced)
    const std::string& code() const { return d.source->code; }
    std::string here(size_t i) const { return d.path + ":" + std::to_string(lineAt(*d.source, t[i].at)); }
};

// What one token of a body begins: what it does, and where the reading goes on.
struct Analysis::Step {
    LockUse use;
    size_t next = 0;
};

std::string Analysis::classNamed(const std::vector<std::string>& names) const {
    for (const std::string& n : names) {
        if (m_classes.count(n) != 0) {
            return n;
        }
    }
    return "";
}

// The type `name` is declared with in `code`: `Type name`, `Type<...> name`, `Type& name`, `Type* name`,
// a smart pointer or an optional of a class, or `auto name = ` a construction of one.
Analysis::Type Analysis::declaredType(const std::string& code, const std::string& name) const {
    static const std::set<std::string> holders{"unique_ptr", "shared_ptr", "optional"};
    static const std::set<std::string> notTypes{"return", "case", "else", "delete", "throw", "new", "goto", "do"};
    const std::vector<Token> t = tokenize(code, 0, code.size());
    for (size_t k = 1; k < t.size(); ++k) {
        if (!t[k].ident || t[k].text != name || t[k - 1].text == "." || t[k - 1].text == "->" ||
            t[k - 1].text == "::") {
            continue;
        }
        size_t b = k;
        while (b > 0 &&
               (t[b - 1].text == "&" || t[b - 1].text == "*" || t[b - 1].text == "&&" || t[b - 1].text == "const")) {
            --b;
        }
        if (b > 0 && t[b - 1].text == ">") {  // template arguments: a holder's class, or the template's
            int depth = 0;
            std::vector<std::string> inside;
            size_t a = b - 1;
            for (; a > 0; --a) {
                depth += t[a].text == ">" ? 1 : t[a].text == "<" ? -1 : 0;
                if (depth == 0) {
                    break;
                }
                inside.push_back(t[a].text);
            }
            const std::string tmpl = a > 0 ? t[a - 1].text : "";
            const std::string cls = holders.count(tmpl) != 0 ? classNamed(inside) : classNamed({tmpl});
            return cls.empty() ? Type{Type::Outside, tmpl} : Type{Type::Class, cls};
        }
        if (b == 0 || !t[b - 1].ident || notTypes.count(t[b - 1].text) != 0) {
            continue;
        }
        if (t[b - 1].text == "auto") {  // made by what it is initialised with
            std::vector<std::string> made;
            for (size_t m = k + 1; m < t.size() && m < k + 8 && t[m].text != ";"; ++m) {
                made.push_back(t[m].text);
            }
            const bool construction = made.size() > 1 && made[0] == "=";
            return construction ? Type{Type::Class, classNamed(made)} : Type{};
        }
        return m_classes.count(t[b - 1].text) != 0 ? Type{Type::Class, t[b - 1].text}
                                                   : Type{Type::Outside, t[b - 1].text};
    }
    return Type{};
}

Analysis::Type Analysis::memberType(const std::string& cls, const std::string& name) const {
    for (std::string c = cls; !c.empty();) {
        if (const auto members = m_members.find(c); members != m_members.end()) {
            const Type type = declaredType(members->second, name);
            if (type.kind != Type::Unknown) {
                return type;
            }
        }
        const auto base = m_bases.find(c);
        c = base == m_bases.end() ? std::string() : base->second;
    }
    return Type{};
}

Analysis::Type Analysis::typeOfName(const Reading& r, const std::string& name) const {
    if (name == "this") {
        return Type{Type::Class, r.d.owner};
    }
    Type type = declaredType(r.d.params, name);
    if (type.kind == Type::Unknown) {
        type = declaredType(r.code().substr(r.d.bodyBegin, r.d.bodyEnd - r.d.bodyBegin), name);
    }
    if (type.kind == Type::Unknown) {
        type = memberType(r.d.owner, name);
    }
    if (type.kind == Type::Class && type.name.empty()) {
        type.kind = Type::Unknown;  // `auto` made by something that is not a class of the library
    }
    return type;
}

// The type of the object whose last token is at `k`, before a `.` or `->`.
Analysis::Type Analysis::receiverType(const Reading& r, size_t k) const {
    const Token& x = r.t[k];
    if (x.text == ")") {  // a call's result: followed for the options' modifiers, which make options
        int depth = 0;
        size_t open = k;
        for (; open > 0; --open) {
            depth += r.t[open].text == ")" ? 1 : r.t[open].text == "(" ? -1 : 0;
            if (depth == 0) {
                break;
            }
        }
        const bool modifier =
            open >= 2 && r.t[open - 2].text == "." && !candidates("ExchangeOptions", r.t[open - 1].text).empty();
        return modifier ? Type{Type::Class, "ExchangeOptions"} : Type{};
    }
    if (!x.ident) {
        return Type{};  // an element of an array: not followed
    }
    const std::string qualifier = k >= 2 && r.t[k - 1].text == "::" ? r.t[k - 2].text : "";
    if (!optionSetNamed(r.d.owner, qualifier, x.text).empty()) {
        return Type{Type::Class, "ExchangeOptions"};
    }
    if (k >= 2 && (r.t[k - 1].text == "." || r.t[k - 1].text == "->")) {
        const Type outer = receiverType(r, k - 2);
        return outer.kind == Type::Class ? memberType(outer.name, x.text) : outer;
    }
    return typeOfName(r, x.text);
}

bool Analysis::holdsTheLock(const std::string& cls) const {
    for (std::string c = cls; !c.empty();) {
        if (const auto members = m_members.find(c); members != m_members.end()) {
            for (const char* type : {"SessionLock", "ExchangeOptions", "XmlOptions"}) {
                if (hasWord(members->second, type)) {
                    return true;
                }
            }
        }
        const auto base = m_bases.find(c);
        c = base == m_bases.end() ? std::string() : base->second;
    }
    return false;
}

std::vector<const Definition*> Analysis::candidates(const std::string& owner, const std::string& name) const {
    std::vector<const Definition*> found;
    const auto alias = m_aliasOf.find(name);
    const auto [from, to] = m_byName.equal_range(alias != m_aliasOf.end() && name == owner ? alias->second : name);
    for (std::string cls = m_aliasOf.count(owner) != 0 ? m_aliasOf.at(owner) : owner;;) {
        for (auto d = from; d != to; ++d) {
            if (d->second->owner == cls) {
                found.push_back(d->second);
            }
        }
        const auto base = m_bases.find(cls);
        if (!found.empty() || cls.empty() || base == m_bases.end()) {
            return found;
        }
        cls = base->second;
    }
}

namespace {
// How many arguments a parameter list takes: at least and at most.
std::pair<size_t, size_t> arity(const std::string& params) {
    const std::string code = "(" + params + ")";
    const std::vector<Token> t = tokenize(code, 0, code.size());
    const std::vector<std::string> parts = splitTopLevel(code, t, 0, closing(t, 0));
    size_t required = 0;
    for (const std::string& p : parts) {
        required += p.find('=') == std::string::npos && p.find("...") == std::string::npos ? 1 : 0;
    }
    return {required, parts.size()};
}

// Each parameter's type, its name and default left out, spaces removed: to tell overloads apart.
std::vector<std::string> parameterTypes(const std::string& params) {
    static const std::set<std::string> types{"int",  "long",   "char",  "short", "unsigned", "signed",
                                             "bool", "double", "float", "void",  "size_t",   "const"};
    const std::string code = "(" + params + ")";
    const std::vector<Token> t = tokenize(code, 0, code.size());
    std::vector<std::string> out;
    for (const std::string& p : splitTopLevel(code, t, 0, closing(t, 0))) {
        std::vector<Token> pt = tokenize(p, 0, std::min(p.find('='), p.size()));
        while (!pt.empty() && pt.back().text == "]") {  // an array's bound
            while (!pt.empty() && pt.back().text != "[") {
                pt.pop_back();
            }
            pt.pop_back();
        }
        if (pt.size() > 1 && pt.back().ident && types.count(pt.back().text) == 0) {
            pt.pop_back();
        }
        std::string type;
        for (const Token& x : pt) {
            type += (type.empty() ? "" : " ") + x.text;
        }
        out.push_back(type);
    }
    return out;
}

std::string signature(const std::string& params) {
    std::string sig;
    for (const std::string& type : parameterTypes(params)) {
        for (char c : type) {
            sig += c == ' ' ? "" : std::string(1, c);
        }
        sig += ",";
    }
    return sig;
}

// Whether an argument of the given kind may go to a parameter of this type: "" for an argument whose type
// is not known (any), "text" for a string literal, "number" for a numeric literal, else its type's name.
bool mayPass(const std::string& argument, const std::string& parameter) {
    static const std::set<std::string> numbers{"int",    "long",   "short", "unsigned",
                                               "signed", "double", "float", "size_t"};
    if (argument.empty()) {
        return true;
    }
    if (argument == "text") {
        return (hasWord(parameter, "char") && parameter.find('*') != std::string::npos) || hasWord(parameter, "string");
    }
    const std::vector<Token> t = tokenize(parameter, 0, parameter.size());
    for (const Token& x : t) {
        if (argument == "number" ? numbers.count(x.text) != 0 : x.text == argument) {
            return true;
        }
    }
    return false;
}
}  // namespace

const Definition* Analysis::chooseOverload(const Reading& r, const std::vector<const Definition*>& found,
                                           const std::vector<std::string>& args) const {
    std::vector<std::string> kinds;
    for (const std::string& a : args) {
        const std::string arg = squeezed(a);
        const bool name = !arg.empty() && isIdentStart(arg[0]) && std::all_of(arg.begin(), arg.end(), isIdentChar);
        kinds.push_back(arg.empty()                                        ? ""
                        : arg[0] == '"'                                    ? "text"
                        : std::isdigit(static_cast<unsigned char>(arg[0])) ? "number"
                        : name                                             ? typeOfName(r, arg).name
                                                                           : "");
    }
    const Definition* chosen = nullptr;
    for (const Definition* c : found) {
        const std::vector<std::string> types = parameterTypes(declaredParameters(*c));
        bool fits = true;
        for (size_t i = 0; i < kinds.size() && i < types.size(); ++i) {
            fits = fits && mayPass(kinds[i], types[i]);
        }
        if (fits && chosen != nullptr) {
            return nullptr;
        }
        chosen = fits ? c : chosen;
    }
    return chosen;
}

const Definition* Analysis::definitionFor(const Function& f) const {
    // The one of the same parameter types, or failing that (a parameter's type written another way), the
    // first that takes as many arguments.
    const Definition* match = nullptr;
    for (const Definition* d : candidates(f.owner, f.name)) {
        if (d->owner != f.owner) {
            continue;
        }
        if (signature(d->params) == signature(f.params)) {
            return d;
        }
        if (arity(d->params) == arity(f.params) && match == nullptr) {
            match = d;
        }
    }
    return match;
}

const std::string& Analysis::declaredParameters(const Definition& d) const {
    // The defaults stand in the declaration where there is one apart from the definition.
    if (const auto known = m_declaredParameters.find(&d); known != m_declaredParameters.end()) {
        return *known->second;
    }
    const std::string* found = &d.params;
    for (const Declaration& decl : m_declarations) {
        if (decl.owner == d.owner && decl.name == d.name && signature(decl.params) == signature(d.params)) {
            found = &decl.params;
            break;
        }
    }
    return *m_declaredParameters.emplace(&d, found).first->second;
}

// ---- reading a body ----

LockUse Analysis::useOfDefinition(const Definition& d) {
    if (const auto done = m_done.find(&d); done != m_done.end()) {
        return done->second;
    }
    if (!m_inProgress.insert(&d).second) {
        return {};
    }
    Reading r(d);
    size_t body = 0;  // past a constructor's member initialisers, read first
    while (body < r.t.size() && r.t[body].at < d.bodyBegin) {
        ++body;
    }
    LockUse use = readExpression(r, std::min<size_t>(1, body), body);
    use.then(body + 2 <= r.t.size() ? readBlock(r, body + 1, r.t.size() - 1) : LockUse{}, "");
    if (const auto unread = m_unreadIn.find(&d); unread != m_unreadIn.end()) {
        use.unread.insert(unread->second.begin(), unread->second.end());
    }
    m_inProgress.erase(&d);
    m_done[&d] = use;
    return use;
}

LockUse Analysis::readBlock(Reading& r, size_t from, size_t to) {
    LockUse use;
    for (size_t i = from; i < to;) {
        i = readStatement(r, i, to, use);
    }
    return use;
}

// Reads the statement at `i` into `use`; returns where the next one begins.
size_t Analysis::readStatement(Reading& r, size_t i, size_t to, LockUse& use) {
    const std::string& x = r.t[i].text;
    auto bracketed = [&](size_t open) { return readExpression(r, open + 1, closing(r.t, open)); };
    auto someOnly = [](LockUse u) {
        u.onSomePathsOnly();
        return u;
    };
    if (x == "{") {
        const size_t close = closing(r.t, i);
        use.then(readBlock(r, i + 1, close), "");
        return close + 1;
    }
    if (x == "if") {
        const size_t open = r.t[i + 1].text == "constexpr" ? i + 2 : i + 1;
        use.then(bracketed(open), "");
        LockUse taken;
        LockUse other;
        size_t next = readStatement(r, closing(r.t, open) + 1, to, taken);
        if (next < to && r.t[next].text == "else") {
            next = readStatement(r, next + 1, to, other);
        }
        use.then(LockUse::either(taken, other), "");
        return next;
    }
    if (x == "for" || x == "while" || x == "switch") {  // the body may run no time
        use.then(bracketed(i + 1), "");
        LockUse body;
        const size_t next = readStatement(r, closing(r.t, i + 1) + 1, to, body);
        use.then(someOnly(body), "");
        return next;
    }
    if (x == "do") {
        const size_t next = readStatement(r, i + 1, to, use);  // `while (...);` follows, read as a statement
        return next;
    }
    if (x == "try" || x == "catch") {
        const size_t open = x == "catch" ? closing(r.t, i + 1) + 1 : i + 1;
        LockUse block;
        const size_t next = readStatement(r, open, to, block);
        use.then(x == "catch" ? someOnly(block) : block, "");
        return next;
    }
    if (x == "case" || x == "default") {
        size_t k = i + 1;
        while (k < to && r.t[k].text != ":") {
            ++k;
        }
        return k + 1;
    }
    if (x == "else" || x == ";") {
        return i + 1;
    }
    size_t end = i;
    while (end < to && r.t[end].text != ";") {
        end = opens(r.t[end].text) ? closing(r.t, end) + 1 : end + 1;
    }
    if (x != "return") {
        use.then(readExpression(r, i, std::min(end, to)), "");
        return end + 1;
    }
    LockUse out = readReturn(r, i + 1, std::min(end, to));
    if (!out.releasesAlways) {  // a way out: whether the caller's lock was released on it is told by then()
        out.leavesHeld = true;
        out.whereHeld = out.whereHeld.empty() ? r.here(i) : out.whereHeld;
    }
    use.then(out, "");
    return end + 1;
}

LockUse Analysis::readExpression(Reading& r, size_t from, size_t to) {
    const std::vector<bool> someOnly = someOnlyZones(r.t, from, to);
    LockUse use;
    for (size_t i = from; i < to;) {
        Step step = readAt(r, i, to);
        if (someOnly[i - from]) {
            step.use.onSomePathsOnly();
        }
        use.then(step.use, "");
        i = std::max(step.next, i + 1);
    }
    return use;
}

// A returned value. `cond ? a : b` where an arm does nothing with the lock is a refusal written in one
// line, as `if (cond) return a;` is: the other arm is what every other path does.
LockUse Analysis::readReturn(Reading& r, size_t from, size_t to) {
    size_t question = to;
    size_t colon = to;
    int nested = 0;
    for (size_t k = from; k < to; k = opens(r.t[k].text) ? closing(r.t, k) + 1 : k + 1) {
        if (r.t[k].text == "?" && question == to) {
            question = k;
        } else if (r.t[k].text == "?") {
            ++nested;
        } else if (r.t[k].text == ":" && question != to && nested-- == 0) {
            colon = k;
            break;
        }
    }
    if (colon == to) {
        return readExpression(r, from, to);
    }
    LockUse use = readExpression(r, from, question);
    const LockUse a = readExpression(r, question + 1, colon);
    const LockUse b = readExpression(r, colon + 1, to);
    LockUse arms = LockUse::either(a, b);
    if (!a.touchesTheLock() || !b.touchesTheLock()) {  // a refusal: the take of the other arm is every path's
        const LockUse& other = a.touchesTheLock() ? a : b;
        arms.takesAlways = other.takesAlways;
        arms.takesOffCentral = other.takesOffCentral;
    }
    use.then(arms, "");
    return use;
}

// The classifier: what the token at `i` begins, read by the step of its kind.
Analysis::Step Analysis::readAt(Reading& r, size_t i, size_t to) {
    const Token& x = r.t[i];
    const bool bracketFollows = i + 1 < r.t.size() && (r.t[i + 1].text == "(" || r.t[i + 1].text == "<");
    if (x.text == "[") {
        return lambda(r, i, to);
    }
    if (!x.ident || (i > 0 && r.t[i - 1].text == "~")) {
        return {{}, i + 1};
    }
    if (x.text == "KXMMSessionLock") {
        return scopeLock(r, i);
    }
    if (x.text == "lockSession" || x.text == "unLockSession") {
        return handLock(r, i);
    }
    if (r.deferredLocks.count(x.text) != 0 && i + 3 < r.t.size() && r.t[i + 1].text == "." &&
        r.t[i + 2].text == "emplace" && r.t[i + 3].text == "(") {
        return {scopeLockMade(r, i + 3, i), i + 3};
    }
    if (const auto held = r.lambdas.find(x.text); held != r.lambdas.end()) {  // called, or handed on to be run
        const bool called = i + 1 < r.t.size() && r.t[i + 1].text == "(";
        const bool passed = i > 0 && (r.t[i - 1].text == "(" || r.t[i - 1].text == ",") && runsWhatIsPassed(r, i);
        return {called || passed ? held->second : keptForLater(r, i, held->second), i + 1};
    }
    const std::string before = i > 0 ? r.t[i - 1].text : "";
    const bool member =
        before == "." || before == "->" || (before == "::" && i >= 2 && m_classes.count(r.t[i - 2].text) != 0);
    if (!member && (m_classes.count(x.text) != 0 || x.text == "make_unique" || x.text == "make_shared")) {
        return construction(r, i);
    }
    if (bracketFollows) {
        size_t open = i + 1;
        if (r.t[open].text == "<") {
            open = closingAngle(r.t, open) + 1;
        }
        if (open < r.t.size() && r.t[open].text == "(") {
            return call(r, i, open);
        }
    }
    return {{}, i + 1};
}

// A lambda: read where it is written, or kept for where it is called when a variable holds it. A `[` that
// opens no lambda (an index, an attribute) is passed.
Analysis::Step Analysis::lambda(Reading& r, size_t i, size_t to) {
    const bool index =
        i > 0 && (r.t[i - 1].ident || r.t[i - 1].text == ")" || r.t[i - 1].text == "]") && r.t[i - 1].text != "return";
    size_t body = closing(r.t, i) + 1;
    if (index || body >= to) {
        return {{}, i + 1};
    }
    if (r.t[body].text == "(") {
        body = closing(r.t, body) + 1;
    }
    static const std::set<std::string> between{"->", "::", "<", ">", "*", "&"};  // specifiers, a return type
    while (body < to && (r.t[body].ident || between.count(r.t[body].text) != 0)) {
        ++body;
    }
    if (body >= to || r.t[body].text != "{") {
        return {{}, i + 1};
    }
    const size_t close = closing(r.t, body);
    LockUse use = readBlock(r, body + 1, close);
    use.returned();
    if (i >= 3 && r.t[i - 1].text == "=" && r.t[i - 2].ident && r.t[i - 3].text == "auto") {
        r.lambdas[r.t[i - 2].text] = use;  // a local that holds it: read where it is called
        return {{}, close + 1};
    }
    const bool calledHere = close + 1 < r.t.size() && r.t[close + 1].text == "(";
    const bool passed = r.t[i - 1].text == "(" || r.t[i - 1].text == ",";
    return {calledHere || (passed && runsWhatIsPassed(r, i)) ? use : keptForLater(r, i, use), close + 1};
}

// A scope lock: `KXMMSessionLock name(api)` takes it; `KXMMSessionLock name(session, how)` does as `how`
// says. Any other form is not followed.
Analysis::Step Analysis::scopeLock(Reading& r, size_t i) {
    if (r.d.owner == "KXMMSessionLock") {
        return {{}, i + 1};  // the scope lock's own members
    }
    const bool deferred = i >= 2 && r.t[i - 1].text == "<" && r.t[i - 2].text == "optional" && i + 3 < r.t.size() &&
                          r.t[i + 1].text == ">" && r.t[i + 2].ident && r.t[i + 3].text == ";";
    if (deferred) {  // `std::optional<KXMMSessionLock> name;`: taken where it is emplaced
        r.deferredLocks.insert(r.t[i + 2].text);
        consume(*r.d.source, r.t[i].at, r.t[i].at + 1);
        return {{}, i + 3};
    }
    const bool declared = i + 2 < r.t.size() && r.t[i + 1].ident && (r.t[i + 2].text == "(" || r.t[i + 2].text == "{");
    if (!declared) {
        const size_t end = std::min(r.t.size() - 1, i + 6);
        return {unreadAt(r.here(i), "a scope lock in a form it does not know",
                         r.code().substr(r.t[i].at, r.t[end].at - r.t[i].at)),
                i + 1};
    }
    consume(*r.d.source, r.t[i].at, r.t[i + 1].at + 1);  // the lock and the name it is held by
    return {scopeLockMade(r, i + 2, i), i + 2};
}

// A scope lock made with the arguments at `open`: of the session alone it takes the lock; with a second,
// it does as that says.
LockUse Analysis::scopeLockMade(Reading& r, size_t open, size_t at) {
    const std::vector<Span> args = argumentSpans(r.code(), r.t, open);
    if (args.size() == 1) {
        return taking("a scope lock at " + r.here(at), false);
    }
    const std::string how = args.size() == 2 ? r.code().substr(args[1].first, args[1].second - args[1].first) : "";
    const LockUse use = lockArgument(r, how, "a scope lock", r.here(at));
    if (use.unread.empty() && args.size() == 2) {
        consume(*r.d.source, args[1].first, args[1].second);
    }
    return use;
}

// `lockSession()` or `unLockSession()` by hand.
Analysis::Step Analysis::handLock(Reading& r, size_t i) {
    const std::string& x = r.t[i].text;
    if (r.d.owner == "KXMMSessionLock") {
        return {{}, i + 1};
    }
    if (i + 1 >= r.t.size() || r.t[i + 1].text != "(") {
        return {unreadAt(r.here(i), "a hand lock in a form it does not know", x), i + 1};
    }
    consume(*r.d.source, r.t[i].at, r.t[i].at + 1);
    if (x == "lockSession") {
        r.tookByHand = true;
        return {taking("lockSession() at " + r.here(i), false), i + 1};
    }
    // A release after its own take is the function's own; a shape whose parameters or members carry the
    // lock releases its caller's as they say, which its callers' arguments tell.
    const bool governed = r.shape && (!lockParameters(r.d.params).empty() || holdsTheLock(r.d.owner));
    if (r.tookByHand || governed) {
        return {{}, i + 1};
    }
    return {releasing("unLockSession() at " + r.here(i)), i + 1};
}

// An object of a class of the library made here: `T name(args)`, `T name{args}`, `T name;`, `T(args)`,
// `new T(args)`, `std::make_unique<T>(args)`: its constructor as the arguments choose, then its destructor.
// (What class a variable names is read from its declaration, where a call on it is made.)
Analysis::Step Analysis::construction(Reading& r, size_t i) {
    std::string cls = r.t[i].text;
    size_t k = i + 1;
    if (k < r.t.size() && r.t[k].text == "<") {
        const size_t close = closingAngle(r.t, k);
        if (cls == "make_unique" || cls == "make_shared") {
            std::vector<std::string> inside;
            for (size_t a = k + 1; a < close && a < r.t.size(); ++a) {
                inside.push_back(r.t[a].text);
            }
            cls = classNamed(inside);
        }
        k = close + 1;
    }
    if (cls.empty() || cls == "make_unique" || cls == "make_shared" || k >= r.t.size()) {
        return {{}, i + 1};
    }
    size_t open = r.t.size();
    size_t next = k;
    if (r.t[k].ident && k + 1 < r.t.size()) {  // a variable
        const std::string& after = r.t[k + 1].text;
        open = after == "(" || after == "{" ? k + 1 : r.t.size();
        next = k + 1;
        if (after == ";" || after == "=" || after == ",") {
            open = k;  // made without arguments (or copied: what it is made of is read on)
        }
    } else if (r.t[k].text == "(" || r.t[k].text == "{") {
        open = k;
    }
    if (open >= r.t.size()) {
        return {{}, next};
    }
    consume(*r.d.source, r.t[i].at, r.t[std::max(k, next) - 1].at + 1);  // the class, and the variable's name
    const bool withArguments = r.t[open].text == "(" || r.t[open].text == "{";
    const std::vector<std::string> args = withArguments ? argumentsAt(r.code(), r.t, open) : std::vector<std::string>{};
    const std::string via = "a " + cls + " at " + r.here(i);
    LockUse use;
    const std::vector<const Definition*> made = candidates(cls, cls);
    if (!made.empty()) {
        use.then(useOfCall(r, made, withArguments ? open : r.t.size(), via, cls), "");
    }
    const std::string named = m_aliasOf.count(cls) != 0 ? m_aliasOf.at(cls) : cls;
    for (const Definition* d : candidates(named, "~" + named)) {
        m_reached.insert(d);
        use.then(useOfDefinition(*d), via);
    }
    return {use, next};
}

// A call of a function by name: of the class and its bases or a free function, of a class or namespace
// named before it, or of an object.
Analysis::Step Analysis::call(Reading& r, size_t i, size_t open) {
    static const std::set<std::string> notCalls{"if",     "for",      "while",    "switch",        "return",
                                                "sizeof", "alignof",  "decltype", "static_assert", "catch",
                                                "typeid", "noexcept", "operator"};
    const std::string& name = r.t[i].text;
    if (notCalls.count(name) != 0) {
        return {{}, i + 1};
    }
    const std::string before = i > 0 ? r.t[i - 1].text : "";
    if (before == "." || before == "->") {
        const Type type = receiverType(r, i - 2);
        if (type.name == "ExchangeOptions" || type.name == "XmlOptions") {
            return {{}, i + 1};  // options made: read, and consumed, where they are given
        }
    }
    bool known = true;
    const std::vector<const Definition*> found = callees(r, i, known);
    if (known) {
        consume(*r.d.source, r.t[i].at, r.t[i].at + 1);
    }
    if (found.empty()) {
        return {{}, i + 1};
    }
    const std::string via = (found[0]->owner.empty() ? "" : found[0]->owner + "::") + name + " at " + r.here(i);
    return {useOfCall(r, found, open, via, name), i + 1};
}

// The functions of the library a call by the name at `i` may reach: of the class and its bases or a free
// function, of a class or namespace named before it, or of an object. `known` is false where what it
// reaches cannot be told: an object or a qualifier of a class the reading does not know.
std::vector<const Definition*> Analysis::callees(Reading& r, size_t i, bool& known) {
    const std::string& name = r.t[i].text;
    const std::string before = i > 0 ? r.t[i - 1].text : "";
    known = true;
    if (before == "." || before == "->") {
        const Type type = receiverType(r, i - 2);
        known = type.kind != Type::Unknown;
        return type.kind == Type::Class ? candidates(type.name, name) : std::vector<const Definition*>{};
    }
    if (before == "::" && i >= 2) {
        const std::string& qualifier = r.t[i - 2].text;
        known = m_classes.count(qualifier) != 0 || m_namespaces.count(qualifier) != 0 || qualifier == "std";
        return m_classes.count(qualifier) != 0      ? candidates(qualifier, name)
               : m_namespaces.count(qualifier) != 0 ? candidates("", name)
                                                    : std::vector<const Definition*>{};
    }
    const std::vector<const Definition*> found =
        r.d.owner.empty() ? std::vector<const Definition*>{} : candidates(r.d.owner, name);
    return found.empty() ? candidates("", name) : found;
}

// Whether what is passed as the argument at `at` is run by the call it is passed to: a function of the
// library that calls the parameter it goes to. A callable that an object is made with, or that goes to
// anything else, may be kept and run later.
bool Analysis::runsWhatIsPassed(Reading& r, size_t at) {
    size_t index = 0;
    int depth = 0;
    size_t k = at;
    for (; k > 0; --k) {
        const std::string& x = r.t[k - 1].text;
        if (x == ";" || (opens(x) && depth-- == 0)) {
            break;
        }
        depth += closes(x) ? 1 : 0;
        index += x == "," && depth == 0 ? 1 : 0;
    }
    if (k < 2 || r.t[k - 1].text != "(") {
        return false;
    }
    size_t name = k - 2;
    for (int angle = 0; name > 0 && (r.t[name].text == ">" || angle > 0); --name) {
        angle += r.t[name].text == ">" ? 1 : r.t[name].text == "<" ? -1 : 0;
    }
    bool known = true;
    for (const Definition* c : callees(r, name, known)) {
        const std::string params = "(" + declaredParameters(*c) + ")";
        const std::vector<Token> pt = tokenize(params, 0, params.size());
        const std::vector<std::string> parts = splitTopLevel(params, pt, 0, closing(pt, 0));
        const std::vector<Token> p =
            index < parts.size() ? tokenize(parts[index], 0, std::min(parts[index].find('='), parts[index].size()))
                                 : std::vector<Token>{};
        const std::vector<Token> body = tokenize(c->source->code, c->bodyBegin, c->bodyEnd);
        for (size_t b = 0; !p.empty() && b + 1 < body.size(); ++b) {
            if (body[b].text == p.back().text && body[b + 1].text == "(") {
                return true;
            }
        }
    }
    return false;
}

// A callable with a use of the lock that is kept, or handed to what may keep it: when it runs is not known.
LockUse Analysis::keptForLater(Reading& r, size_t i, const LockUse& use) {
    if (!use.touchesTheLock()) {
        return {};
    }
    const size_t end = std::min(r.t.size() - 1, i + 6);
    return unreadAt(r.here(i), "a callable with a use of the lock kept, or handed on, to run later",
                    r.code().substr(r.t[i].at, r.t[end].at - r.t[i].at));
}

// The use of a call to one of `found`, with the arguments at `open` (none when open is past the end):
// the one the arguments choose, or when the overloads that could be meant differ, what cannot be followed.
LockUse Analysis::useOfCall(Reading& r, const std::vector<const Definition*>& found, size_t open,
                            const std::string& via, const std::string& callText) {
    const std::vector<Span> spans = open < r.t.size() ? argumentSpans(r.code(), r.t, open) : std::vector<Span>{};
    std::vector<std::string> args;
    for (const auto& [from, to] : spans) {
        args.push_back(r.code().substr(from, to - from));
    }
    std::vector<const Definition*> fitting;
    for (const Definition* c : found) {
        const auto [least, most] = arity(declaredParameters(*c));
        if (args.size() >= least && args.size() <= most) {
            fitting.push_back(c);
        }
    }
    if (fitting.empty()) {
        return {};
    }
    const LockUse first = useAtCall(r, *fitting[0], args, via, spans);
    bool alike = true;
    for (size_t k = 1; k < fitting.size() && alike; ++k) {
        const LockUse other = useAtCall(r, *fitting[k], args, via, spans);
        alike = other.takesAlways == first.takesAlways && other.takesOffCentral == first.takesOffCentral &&
                other.takesSome == first.takesSome && other.takesOnCentral == first.takesOnCentral &&
                other.releases == first.releases && other.unread.empty() && first.unread.empty() &&
                other.passes == first.passes;
    }
    if (alike) {
        return first;
    }
    const Definition* chosen = chooseOverload(r, fitting, args);
    if (chosen == nullptr) {
        const size_t at = open < r.t.size() ? open : 0;
        return unreadAt(
            via.substr(via.rfind(" at ") + 4), "a call to overloads its arguments do not tell apart",
            callText + "(" +
                (at != 0 ? squeezed(r.code().substr(r.t[at].at + 1, r.t[closing(r.t, at)].at - r.t[at].at - 1)) : "") +
                ")");
    }
    return useAtCall(r, *chosen, args, via, spans);
}

// What a call of `callee` with these arguments does: what its body does, and what its lock parameters do
// with the arguments given to them (their defaults where none is given). A shape does as its lock
// parameter says; another function as far as its body passes it on.
LockUse Analysis::useAtCall(Reading& r, const Definition& callee, const std::vector<std::string>& args,
                            const std::string& via, const std::vector<std::pair<size_t, size_t>>& spans) {
    m_reached.insert(&callee);
    LockUse body = useOfDefinition(callee);
    body.returned();
    const std::map<std::string, bool> passes = body.passes;
    body.passes.clear();
    LockUse use;
    use.then(body, via);
    const bool shape = isShape(callee.path);
    const size_t at = via.rfind(" at ");
    const std::string what = via.substr(0, at);
    const std::string where = via.substr(at + 4);
    for (const LockParameter& p : lockParameters(declaredParameters(callee))) {
        const auto passed = passes.find(p.name);
        const std::string given = squeezed(p.index < args.size() ? args[p.index] : p.defaultValue);
        if ((!shape && passed == passes.end()) || given.empty()) {
            continue;  // not passed on: it does nothing with the lock; or no argument (the caller's own)
        }
        LockUse argument = lockArgument(r, given, "`" + given + "` to " + what, where);
        if (argument.unread.empty() && p.index < spans.size()) {
            consume(*r.d.source, spans[p.index].first, spans[p.index].second);
        }
        if (!shape && !passed->second) {
            argument.onSomePathsOnly();
        }
        use.then(argument, "");
    }
    return use;
}

// A lock argument's value, as far as it is made of the names the reading knows.
struct Analysis::LockValue {
    enum Lock { None, Take, ReleaseOnly, Passed } lock = None;
    std::string parameter;  // Passed: the function's own parameter
    bool shortCut = false;
    std::string unknown;  // the first name it could not read
};

// Reads `text` left to right into `v`: a named set (read in its place, so that the modifiers after it
// win), a designated field, a lock value, a modifier, or one of `own`, the function's lock parameters.
void Analysis::readLockValue(const std::string& text, const std::vector<std::string>& own, const std::string& owner,
                             LockValue& v, int depth) {
    const std::vector<Token> t = tokenize(text, 0, text.size());
    static const std::set<std::string> plain{"SessionLock", "ExchangeOptions", "XmlOptions", "true", "false"};
    for (size_t k = 0; k < t.size() && depth < 8; ++k) {
        const std::string& x = t[k].text;
        const std::string before = k > 0 ? t[k - 1].text : "";
        const std::string after = k + 1 < t.size() ? t[k + 1].text : "";
        if (!t[k].ident || plain.count(x) != 0) {
            continue;
        }
        if (before == "::" && (x == "None" || x == "Take" || x == "ReleaseOnly")) {
            v.lock = x == "Take" ? LockValue::Take : x == "ReleaseOnly" ? LockValue::ReleaseOnly : LockValue::None;
        } else if (before == "." && after == "=") {  // a designated field
            if (x == "shortCut") {
                v.shortCut = k + 2 < t.size() && t[k + 2].text == "true";
            } else if (x != "lock" && !hasWord(m_members["ExchangeOptions"], x)) {
                v.unknown = v.unknown.empty() ? x : v.unknown;
            }
        } else if (before == "." && after == "(") {  // a modifier: only locked() changes the lock
            const size_t close = closing(t, k + 1);
            if (x == "locked") {
                v.lock = close == k + 2 ? LockValue::Take : v.lock;
            } else {
                v.unknown = candidates("ExchangeOptions", x).empty() && v.unknown.empty() ? x : v.unknown;
                k = close;
            }
        } else if (std::find(own.begin(), own.end(), x) != own.end() && before != ".") {
            v.lock = LockValue::Passed;
            v.parameter = x;
        } else if (const std::string set = optionSetNamed(owner, before == "::" ? t[k - 2].text : "", x);
                   !set.empty() && before != ".") {
            const size_t scope = set.rfind("::");
            readLockValue(m_optionSets.at(set), {}, scope == std::string::npos ? "" : set.substr(0, scope), v,
                          depth + 1);
        } else if (after == "::" && (m_classes.count(x) != 0 || m_namespaces.count(x) != 0)) {
            continue;  // the class or namespace a named set is declared in
        } else {
            v.unknown = v.unknown.empty() ? x : v.unknown;
        }
    }
}

// What a lock argument does, `expression` given at `where`; `what` names it in the report.
LockUse Analysis::lockArgument(Reading& r, const std::string& expression, const std::string& what,
                               const std::string& where) {
    const std::string why = what + " at " + where;
    if (r.shape) {
        // Inside the shapes, the lock travels in their parameters and members: a take they name is theirs.
        const bool takes = hasWord(expression, "Take") || expression.find(".locked(") != std::string::npos;
        return takes ? taking(why, false) : LockUse{};
    }
    const std::vector<Token> t = tokenize(expression, 0, expression.size());
    int depth = 0;
    for (size_t k = 0; k < t.size(); ++k) {  // cond ? a : b, read as either
        depth += opens(t[k].text) ? 1 : closes(t[k].text) ? -1 : 0;
        if (depth != 0 || t[k].text != "?") {
            continue;
        }
        int nested = 0;
        for (size_t c = k + 1; c < t.size(); ++c) {
            depth += opens(t[c].text) ? 1 : closes(t[c].text) ? -1 : 0;
            nested += depth == 0 && t[c].text == "?" ? 1 : 0;
            if (depth == 0 && t[c].text == ":" && nested-- == 0) {
                const std::string a = expression.substr(t[k].at + 1, t[c].at - t[k].at - 1);
                const std::string b = expression.substr(t[c].at + 1);
                return LockUse::either(lockArgument(r, a, what, where), lockArgument(r, b, what, where));
            }
        }
    }
    std::vector<std::string> own;
    for (const LockParameter& p : lockParameters(r.d.params)) {
        own.push_back(p.name);
    }
    LockValue value;
    readLockValue(expression, own, r.d.owner, value, 0);
    if (!value.unknown.empty() || squeezed(expression).empty()) {
        return unreadAt(where, "a lock argument made of names it does not know", expression);
    }
    LockUse use;
    switch (value.lock) {
        case LockValue::Take:
            return taking(why, value.shortCut);
        case LockValue::ReleaseOnly:
            return releasing(why);
        case LockValue::Passed:
            use.passes[value.parameter] = true;
            break;
        case LockValue::None:
            break;
    }
    return use;
}

// ---- the closure ----

void Analysis::consume(const Source& s, size_t from, size_t to) {
    for (const Token& x : tokenize(s.code, from, std::min(to, s.code.size()))) {
        m_consumed[&s].insert(x.at);
    }
}

std::string Analysis::optionSetNamed(const std::string& owner, const std::string& qualifier,
                                     const std::string& name) const {
    if (!qualifier.empty()) {
        return m_optionSets.count(qualifier + "::" + name) != 0 ? qualifier + "::" + name : "";
    }
    for (std::string c = owner; !c.empty();) {
        if (m_optionSets.count(c + "::" + name) != 0) {
            return c + "::" + name;
        }
        const auto base = m_bases.find(c);
        c = base == m_bases.end() ? std::string() : base->second;
    }
    return m_optionSets.count(name) != 0 ? name : "";
}

// The names through which the lock is reached: its own, the named sets of options and their modifiers,
// every function with a use of it (or a lock parameter), and every class that one makes or destroys
// with a use of it, or that derives from one.
void Analysis::collectLockNames() {
    for (const std::string& name : vocabulary()) {
        m_lockNames[name] = "the session lock's own";
    }
    for (const auto& set : m_optionSets) {
        const size_t scope = set.first.rfind("::");
        m_lockNames[scope == std::string::npos ? set.first : set.first.substr(scope + 2)] =
            "a named set of exchange options";
    }
    for (const Definition& d : m_definitions) {
        const bool uses = useOfDefinition(d).touchesTheLock() || !lockParameters(declaredParameters(d)).empty();
        const bool made = d.name == d.owner || d.name == "~" + d.owner;
        const std::string name = made ? d.owner : d.name;
        if (d.owner == "ExchangeOptions" && !made) {
            m_lockNames[name] = "a modifier of exchange options";
        } else if (uses && d.name.rfind("operator", 0) != 0) {
            m_lockNames.emplace(name, std::string(made ? "making or destroying one, " : "") + d.owner +
                                          (d.owner.empty() ? "" : "::") + d.name + ", uses the lock");
        }
    }
    for (const auto& [alias, cls] : m_aliasOf) {
        if (m_lockNames.count(cls) != 0) {
            m_lockNames[alias] = "another name of " + cls + ", whose making uses the lock";
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [cls, base] : m_bases) {
            if (m_lockNames.count(base) != 0 && m_lockNames.count(cls) == 0) {
                m_lockNames[cls] = "derived from " + base + ", whose making uses the lock";
                grew = true;
            }
        }
    }
}

void Analysis::checkClosure() {
    for (const Source& s : m_sources) {
        checkPlaces(s);
    }
    checkFunctions();
}

// Every place of a source that names one of the lock's names: consumed by a form read, or not followed.
// A preprocessor line that names one is not followed, nor is a place under conditional compilation (both
// branches would be read as one).
void Analysis::checkPlaces(const Source& s) {
    std::vector<Span> conditional;
    std::vector<size_t> opened;
    for (const auto& [from, to] : s.directives) {
        const std::string line = s.text.substr(from, std::min(s.text.find("//", from), to) - from);
        const std::vector<Token> words = tokenize(line, 0, line.size());
        const std::string kind = words.size() > 1 ? words[1].text : "";
        if (kind == "if" || kind == "ifdef" || kind == "ifndef") {
            opened.push_back(to);
        } else if (kind == "endif" && !opened.empty()) {
            conditional.emplace_back(opened.back(), from);
            opened.pop_back();
        }
        for (size_t w = 0; w < words.size() && kind != "include"; ++w) {
            if (const auto name = m_lockNames.find(words[w].text); name != m_lockNames.end()) {
                cannotFollow(s, from, "a preprocessor line that names `" + name->first + "` (" + name->second + ")");
                break;
            }
        }
    }
    const std::set<size_t>& consumed = m_consumed[&s];
    for (const Token& x : tokenize(s.code, 0, s.code.size())) {
        const auto name = x.ident ? m_lockNames.find(x.text) : m_lockNames.end();
        if (name == m_lockNames.end()) {
            continue;
        }
        const bool chosen = std::any_of(conditional.begin(), conditional.end(),
                                        [&](const Span& c) { return x.at >= c.first && x.at < c.second; });
        if (chosen) {
            cannotFollow(s, x.at, "`" + x.text + "` (" + name->second + ") under conditional compilation");
        } else if (consumed.count(x.at) == 0 && !consumedWhole(s, x.at)) {
            cannotFollow(s, x.at, "`" + x.text + "` (" + name->second + ") in a form it does not follow");
        }
    }
}

// A function with a use of the lock that a call may reach by a way not read: a virtual one, or one that
// no form the reading follows reaches (called through a pointer, by the standard library, or not at all).
void Analysis::checkFunctions() {
    std::set<const Definition*> entries;
    for (const Declaration& decl : m_declarations) {
        entries.insert(definitionFor(decl));
    }
    for (const Definition& d : m_definitions) {
        if (isShape(d.path) || !useOfDefinition(d).touchesTheLock()) {
            continue;
        }
        const std::string name = d.owner + (d.owner.empty() ? "" : "::") + d.name;
        if (m_virtual.count(d.owner + "::" + d.name) != 0) {
            cannotFollow(*d.source, d.bodyBegin, "a virtual function with a use of the lock, " + name);
        } else if (m_reached.count(&d) == 0 && entries.count(&d) == 0) {
            cannotFollow(*d.source, d.bodyBegin,
                         "a function with a use of the lock that no call it follows reaches, " + name);
        }
    }
}

// In the session's shapes the lock travels in the parameters and members of their functions and classes,
// read where they are called: their classes' and enumerations' declarations, and the bodies of functions
// that carry the lock, are not held to the forms.
bool Analysis::consumedWhole(const Source& s, size_t at) const {
    if (!isShape(s.path)) {
        return false;
    }
    const Definition* d = definitionAround(s, at);
    if (d == nullptr) {
        const auto& declarations = m_shapeDeclarations.find(&s);
        return declarations != m_shapeDeclarations.end() &&
               std::any_of(declarations->second.begin(), declarations->second.end(),
                           [&](const std::pair<size_t, size_t>& c) { return at >= c.first && at <= c.second; });
    }
    static const std::set<std::string> theLock{"KXMMSessionLock", "MLMMessageInstance"};
    return theLock.count(d->owner) != 0 || !lockParameters(d->params).empty() || holdsTheLock(d->owner);
}

const Definition* Analysis::definitionAround(const Source& s, size_t at) const {
    const Definition* around = nullptr;
    for (const Definition& d : m_definitions) {
        const bool in = d.source == &s && at >= d.initBegin && at <= d.bodyEnd;
        if (in && (around == nullptr || d.initBegin >= around->initBegin)) {
            around = &d;
        }
    }
    return around;
}

void Analysis::cannotFollow(const Source& s, size_t at, const std::string& what) {
    const int line = lineAt(s, at);
    const size_t begin = line == 1 ? 0 : s.lineEnds[static_cast<size_t>(line - 2)] + 1;
    const size_t end =
        static_cast<size_t>(line - 1) < s.lineEnds.size() ? s.lineEnds[static_cast<size_t>(line - 1)] : s.text.size();
    const Unread u{s.path + ":" + std::to_string(line), what, squeezed(s.text.substr(begin, end - begin))};
    const Definition* d = definitionAround(s, at);
    (d != nullptr ? m_unreadIn[d] : m_unreadOutside).insert(u);
}

// ---- the verdict ----

LockUse Analysis::useOf(const Declaration& d, bool& found) {
    read();
    const Definition* def = definitionFor(d);
    found = def != nullptr;
    if (def == nullptr) {
        return {};
    }
    // Called as its callers call it: with its lock parameters at their defaults, or none given.
    Reading r(*def);
    const std::string via =
        (d.owner.empty() ? "" : d.owner + "::") + d.name + " at " + d.path + ":" + std::to_string(d.line);
    LockUse use = useAtCall(r, *def, {}, via);
    for (const LockParameter& p : lockParameters(d.params)) {
        if (p.defaultValue.empty() && useOfDefinition(*def).passes.count(p.name) != 0) {
            use.unread.insert({d.path + ":" + std::to_string(d.line), "a lock its caller gives", p.name});
        }
    }
    return use;
}

namespace {
// The words that say what an operation does with the lock, for a failure to point to.
std::string sentenceFor(const LockUse& use) {
    std::string words = use.takesAlways ? "\"Takes the session lock.\""
                        : use.takesOffCentral && !use.takesOnCentral
                            ? "\"Takes the session lock, except on a central server.\""
                        : use.takesSome ? "\"Takes the session lock when <its condition>.\""
                                        : "";
    if (use.releases) {
        words += std::string(words.empty() ? "" : " and ") + "\"Releases the session lock its caller took.\"" +
                 (use.releasesAlways ? "" : " once it releases it on every path");
    }
    return words.empty() ? "no words of the session lock" : words;
}

// Where a claim and what the operation does disagree: each line follows the operation's name.
std::vector<std::string> wordsAgainst(const Claim& claim, const LockUse& use) {
    std::vector<std::string> wrong;
    const std::string takes = " (" + use.whyTakes + ")";
    const bool offCentralOnly = use.takesOffCentral && !use.takesOnCentral;
    const bool takesWanted = claim.takes == Says::Nothing && use.takesSome;
    if (takesWanted) {
        wrong.push_back(": takes the session lock" + takes + " and its words do not say so");
    } else if (claim.takes != Says::Nothing && !use.takesSome) {
        wrong.push_back(": its words say it takes the session lock, which it does not");
    } else if (claim.takes == Says::Takes && !use.takesAlways) {
        wrong.push_back(": takes the session lock on some paths only" + takes + ", and its words say it always does");
    } else if (claim.takes == Says::TakesOffCentral && !offCentralOnly) {
        wrong.push_back(": its words say \"except on a central server\", but it " +
                        (use.takesOnCentral ? "takes the lock there too" + takes
                                            : std::string("does not take it on every path elsewhere")));
    } else if (claim.takes == Says::TakesOnlyOnCentral && (offCentralOnly || use.takesAlways)) {
        wrong.push_back(": its words say it takes the session lock only on a central server, but it takes it " +
                        std::string(offCentralOnly ? "everywhere except there" : "on every path") + takes);
    } else if (claim.takes == Says::TakesWhen && use.takesAlways) {
        wrong.push_back(": takes the session lock on every path" + takes + ", and its words say it does only when");
    }
    if (claim.releases && !use.releases) {
        wrong.push_back(": its words say it releases the session lock its caller took, which it does not");
    } else if (use.releases && !claim.releases) {
        wrong.push_back(": releases the session lock its caller took (" + use.whyReleases +
                        ") and its words do not say so");
    } else if (claim.releases && !use.releasesAlways) {
        wrong.push_back(": its words say it releases the session lock its caller took, but " +
                        (!use.whereHeld.empty() ? "the return at " + use.whereHeld + " leaves it held"
                                                : "it releases it on some paths only (" + use.whyReleases + ")"));
    }
    for (std::string& w : wrong) {
        w += "; write " + sentenceFor(use) + " directly above its declaration";
    }
    return wrong;
}
}  // namespace

std::vector<std::string> Analysis::disagreements() {
    read();
    std::vector<std::string> found;
    std::map<Unread, std::vector<std::string>> unreadBy;
    for (const Declaration& d : m_declarations) {
        if (d.deletedOrDefaulted || isShape(d.path)) {
            continue;
        }
        const std::string name =
            d.path + ":" + std::to_string(d.line) + " " + (d.owner.empty() ? "" : d.owner + "::") + d.name;
        bool defined = false;
        const LockUse use = useOf(d, defined);
        if (!defined) {
            found.push_back(name + ": no definition found to read");
        }
        for (const Unread& u : use.unread) {  // what it does is not known: its words are not judged
            unreadBy[u].push_back(name);
        }
        const Claim apart = claimOf(d.apart);
        const bool standsApart = apart.takes != Says::Nothing || apart.releases;
        for (const std::string& wrong :
             defined&& use.unread.empty() ? wordsAgainst(claimOf(d.words), use) : std::vector<std::string>{}) {
            found.push_back(name + wrong +
                            (standsApart ? " (no words directly above: a blank line or a heading stands between "
                                           "its comment and it)"
                                         : ""));
        }
    }
    // What no public operation reaches fails too, with its place alone.
    std::set<Unread> everywhere = m_unreadOutside;
    for (const auto& [definition, use] : m_done) {
        everywhere.insert(use.unread.begin(), use.unread.end());
    }
    for (const Unread& u : everywhere) {
        unreadBy.emplace(u, std::vector<std::string>{});
    }
    for (const auto& [u, names] : unreadBy) {
        std::string line = "cannot follow " + u.what + ": `" + u.text + "` at " + u.where + "; reached by";
        for (const std::string& n : names) {
            line += (n == names.front() ? " " : ", ") + n;
        }
        found.push_back(line + (names.empty() ? " no public operation it knows" : ""));
    }
    return found;
}

// ---- the library ----

namespace {
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

std::vector<std::string> libraryFolders(const std::string& root) {
    const std::string cmake = readWhole(std::filesystem::path(root) / "CMakeLists.txt");
    static const std::string opening = "set(KXMM_SUBSYSTEMS";
    const size_t at = cmake.find(opening);
    const size_t end = at == std::string::npos ? at : cmake.find(')', at);
    std::vector<std::string> folders;
    if (end == std::string::npos) {
        return folders;
    }
    std::istringstream names(cmake.substr(at + opening.size(), end - at - opening.size()));
    for (std::string name; names >> name;) {
        folders.push_back(name);
    }
    return folders;
}

Analysis analysisOfLibrary(const std::string& root) {
    Analysis analysis;
    for (const std::string& folder : libraryFolders(root)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            analysis.add(folder + "/" + f.filename().string(), readWhole(f));
        }
    }
    analysis.parse();
    return analysis;
}

}  // namespace lockwords
