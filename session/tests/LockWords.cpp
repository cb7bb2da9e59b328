#include "session/tests/LockWords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace lockwords {
namespace {

// ---- the text ----

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments, string and character literals and preprocessor lines blanked: the same length
// and the same line breaks, so that offsets and lines stay those of the text. A literal keeps its quotes.
std::string blanked(const std::string& text) {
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
std::vector<std::string> splitTopLevel(const std::string& code, const std::vector<Token>& t, size_t open,
                                       size_t close) {
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = t[open].at + 1;
    for (size_t i = open + 1; i < close; ++i) {
        const std::string& s = t[i].text;
        depth += opens(s) || s == "<" ? 1 : closes(s) || s == ">" ? -1 : 0;
        if (s == "," && depth == 0) {
            parts.push_back(code.substr(start, t[i].at - start));
            start = t[i].at + 1;
        }
    }
    std::string last = code.substr(start, t[close].at - start);
    if (!parts.empty() || last.find_first_not_of(" \t\n") != std::string::npos) {
        parts.push_back(last);
    }
    return parts;
}

std::vector<std::string> argumentsAt(const std::string& code, const std::vector<Token>& t, size_t open) {
    const size_t close = closing(t, open);
    return close < t.size() ? splitTopLevel(code, t, open, close) : std::vector<std::string>{};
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

// The comment lines directly above line `line` (1-based), section headings ("// ---- ... ----") left out.
std::string wordsAbove(const Source& s, int line) {
    std::string words;
    for (int i = line - 2; i >= 0; --i) {
        const size_t begin = i == 0 ? 0 : s.lineEnds[static_cast<size_t>(i - 1)] + 1;
        const std::string l = s.text.substr(begin, s.lineEnds[static_cast<size_t>(i)] - begin);
        const size_t first = l.find_first_not_of(" \t");
        if (first == std::string::npos || l.compare(first, 2, "//") != 0 || l.compare(first, 7, "// ----") == 0) {
            break;
        }
        words = l.substr(first + 2) + " " + words;
    }
    return words;
}

// The parameters with the session lock's or the exchange options' type: position, name and default.
struct LockParameter {
    size_t index = 0;
    std::string name;
    std::string defaultValue;
};

std::vector<LockParameter> lockParameters(const std::string& params) {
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

// ---- the words ----

enum class Says { Nothing, Takes, TakesOffCentral, TakesWhen };
struct Claim {
    Says takes = Says::Nothing;
    bool releases = false;
};

// A claim is a sentence of its own that begins with the words: "Takes the session lock." (always),
// "Takes the session lock, except on a central server.", "Takes the session lock <when>." and "Releases
// the session lock its caller took...". The words inside another sentence claim nothing.
Claim claimOf(const std::string& words) {
    std::string flat = squeezed(words);
    std::transform(flat.begin(), flat.end(), flat.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    static const std::string takes = "takes the session lock";
    static const std::string releases = "releases the session lock its caller took";
    Claim claim;
    size_t from = 0;
    for (size_t at = 0; at <= flat.size(); ++at) {
        if (at < flat.size() && !(flat[at] == '.' && (at + 1 == flat.size() || flat[at + 1] == ' '))) {
            continue;
        }
        const std::string sentence = squeezed(flat.substr(from, at - from));
        from = at + 1;
        if (sentence.compare(0, releases.size(), releases) == 0) {
            claim.releases = true;
        } else if (sentence.compare(0, takes.size(), takes) == 0 &&
                   (sentence.size() == takes.size() || !isIdentChar(sentence[takes.size()]))) {
            const std::string rest = sentence.substr(takes.size());
            claim.takes = rest.empty()                             ? Says::Takes
                          : rest == ", except on a central server" ? Says::TakesOffCentral
                                                                   : Says::TakesWhen;
        }
    }
    return claim;
}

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
    takesAlways = takesAlways || next.takesAlways;
    takesOffCentral = takesOffCentral || next.takesOffCentral;
    takesSome = takesSome || next.takesSome;
    takesOnCentral = takesOnCentral || next.takesOnCentral;
    releases = releases || next.releases;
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
    for (auto& [name, always] : use.passes) {
        always = a.passes.count(name) != 0 && b.passes.count(name) != 0 && a.passes.at(name) && b.passes.at(name);
    }
    return use;
}

void LockUse::onSomePathsOnly() {
    takesAlways = false;
    takesOffCentral = false;
    for (auto& pass : passes) {
        pass.second = false;
    }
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
    use.releases = true;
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
    Source s{path, text, blanked(text), {}};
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

Statement statementAt(const std::vector<Token>& t, size_t begin, size_t end) {
    Statement st{begin, begin, end, t[end].text == "{" ? closing(t, end) + 1 : end + 1, end, end};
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
    while (end < t.size() && t[end].text != ";" && t[end].text != "{") {
        end = opens(t[end].text) ? closing(t, end) + 1 : end + 1;
    }
    if (end >= t.size()) {
        return t.size();
    }
    const Statement st = statementAt(t, i, end);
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
    const std::string after = p.text(close, st.end);
    if (braced || (!qualifier.empty() && hasWord(after, "default"))) {
        m_definitions.push_back({function, t[st.end].at, braced ? t[st.next - 1].at : t[st.end].at, &p.s});
    }
    const bool entry = p.header() && qualifier.empty() && !scope.hidden &&
                       (scope.isClass ? scope.publicAccess : t[st.head].text != "static");
    if (entry) {
        m_declarations.push_back(
            {function, wordsAbove(p.s, function.line), hasWord(after, "delete") || hasWord(after, "default")});
    }
}

// Anything else: a class's data member is kept for its type, and a named set of exchange options with its
// initialiser, to be read where it is used.
void Analysis::addVariable(Parsing& p, const Statement& st) {
    const std::vector<Token>& t = p.t;
    if (p.scopes.back().isClass && st.paren == st.end) {
        m_members[p.scopes.back().name] += p.text(st.begin, st.next) + "\n";
    }
    for (size_t k = st.head; k + 2 <= st.end && k < st.paren; ++k) {
        if ((t[k].text == "ExchangeOptions" || t[k].text == "XmlOptions") && t[k + 1].ident &&
            (t[k + 2].text == "=" || t[k + 2].text == "{")) {
            m_optionSets[t[k + 1].text] = p.text(k + 2, st.next);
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
          t(tokenize(definition.source->code, definition.bodyBegin, definition.bodyEnd + 1)),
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
    if (m_optionSets.count(x.text) != 0) {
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
    const auto [from, to] = m_byName.equal_range(name);
    for (std::string cls = owner;;) {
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
    for (const Declaration& decl : m_declarations) {
        if (decl.owner == d.owner && decl.name == d.name && signature(decl.params) == signature(d.params)) {
            return decl.params;
        }
    }
    return d.params;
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
    const LockUse use = r.t.size() >= 2 ? readBlock(r, 1, r.t.size() - 1) : LockUse{};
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
    use.then(x == "return" ? readReturn(r, i + 1, std::min(end, to)) : readExpression(r, i, std::min(end, to)), "");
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
    use.then(!a.touchesTheLock() ? b : !b.touchesTheLock() ? a : LockUse::either(a, b), "");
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
    if (const auto held = r.lambdas.find(x.text); held != r.lambdas.end()) {
        return {held->second, i + 1};  // called, or handed on to be called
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
    const LockUse use = readBlock(r, body + 1, close);
    if (i >= 2 && r.t[i - 1].text == "=" && r.t[i - 2].ident) {
        r.lambdas[r.t[i - 2].text] = use;
        return {{}, close + 1};
    }
    return {use, close + 1};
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
        return {{}, i + 3};
    }
    const bool declared = i + 2 < r.t.size() && r.t[i + 1].ident && (r.t[i + 2].text == "(" || r.t[i + 2].text == "{");
    if (!declared) {
        const size_t end = std::min(r.t.size() - 1, i + 6);
        return {unreadAt(r.here(i), "a scope lock in a form it does not know",
                         r.code().substr(r.t[i].at, r.t[end].at - r.t[i].at)),
                i + 1};
    }
    return {scopeLockMade(r, i + 2, i), i + 2};
}

// A scope lock made with the arguments at `open`: of the session alone it takes the lock; with a second,
// it does as that says.
LockUse Analysis::scopeLockMade(Reading& r, size_t open, size_t at) {
    const std::vector<std::string> args = argumentsAt(r.code(), r.t, open);
    return args.size() == 1 ? taking("a scope lock at " + r.here(at), false)
                            : lockArgument(r, args.size() == 2 ? args[1] : "", "a scope lock", r.here(at));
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
    const bool withArguments = r.t[open].text == "(" || r.t[open].text == "{";
    const std::vector<std::string> args = withArguments ? argumentsAt(r.code(), r.t, open) : std::vector<std::string>{};
    const std::string via = "a " + cls + " at " + r.here(i);
    LockUse use;
    const std::vector<const Definition*> made = candidates(cls, cls);
    if (!made.empty()) {
        use.then(useOfCall(r, made, withArguments ? open : r.t.size(), via, cls), "");
    }
    for (const Definition* d : candidates(cls, "~" + cls)) {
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
    std::vector<const Definition*> found;
    if (before == "." || before == "->") {
        const Type type = receiverType(r, i - 2);
        if (type.kind == Type::Unknown) {
            return {unresolvedCall(r, i, r.code().substr(r.t[i - 2].at, r.t[i].at - r.t[i - 2].at)), i + 1};
        }
        if (type.name == "ExchangeOptions" || type.name == "XmlOptions") {
            return {{}, i + 1};  // options made: read where they are given
        }
        if (type.kind == Type::Class) {
            found = candidates(type.name, name);
        }
    } else if (before == "::" && i >= 2) {
        const std::string& qualifier = r.t[i - 2].text;
        found = m_classes.count(qualifier) != 0      ? candidates(qualifier, name)
                : m_namespaces.count(qualifier) != 0 ? candidates("", name)
                                                     : found;
    } else {
        found = r.d.owner.empty() ? found : candidates(r.d.owner, name);
        found = found.empty() ? candidates("", name) : found;
    }
    if (found.empty()) {
        return {{}, i + 1};
    }
    const std::string via = (found[0]->owner.empty() ? "" : found[0]->owner + "::") + name + " at " + r.here(i);
    return {useOfCall(r, found, open, via, name), i + 1};
}

// The use of a call to one of `found`, with the arguments at `open` (none when open is past the end):
// the one the arguments choose, or when the overloads that could be meant differ, what cannot be followed.
LockUse Analysis::useOfCall(Reading& r, const std::vector<const Definition*>& found, size_t open,
                            const std::string& via, const std::string& callText) {
    const std::vector<std::string> args =
        open < r.t.size() ? argumentsAt(r.code(), r.t, open) : std::vector<std::string>{};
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
    const LockUse first = useAtCall(r, *fitting[0], args, via);
    bool alike = true;
    for (size_t k = 1; k < fitting.size() && alike; ++k) {
        const LockUse other = useAtCall(r, *fitting[k], args, via);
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
    return useAtCall(r, *chosen, args, via);
}

// What a call of `callee` with these arguments does: what its body does, and what its lock parameters do
// with the arguments given to them (their defaults where none is given). A shape does as its lock
// parameter says; another function as far as its body passes it on.
LockUse Analysis::useAtCall(Reading& r, const Definition& callee, const std::vector<std::string>& args,
                            const std::string& via) {
    LockUse body = useOfDefinition(callee);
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
void Analysis::readLockValue(const std::string& text, const std::vector<std::string>& own, LockValue& v, int depth) {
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
        } else if (const auto set = m_optionSets.find(x); set != m_optionSets.end() && before != ".") {
            readLockValue(set->second, {}, v, depth + 1);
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
    readLockValue(expression, own, value, 0);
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

// A call on an object whose class the reading does not know: followed no further when no class of the
// library defines a function of that name that does anything with the lock; otherwise not followed.
LockUse Analysis::unresolvedCall(Reading& r, size_t i, const std::string& receiver) {
    const auto [from, to] = m_byName.equal_range(r.t[i].text);
    for (auto d = from; d != to; ++d) {
        if (d->second->owner.empty()) {
            continue;
        }
        const LockUse use = useOfDefinition(*d->second);
        if (use.touchesTheLock() || !lockParameters(declaredParameters(*d->second)).empty()) {
            return unreadAt(r.here(i),
                            "a call on an object of a class it does not know (" + d->second->owner +
                                "::" + r.t[i].text + " uses the lock)",
                            receiver + r.t[i].text + "()");
        }
    }
    return {};
}

// ---- the verdict ----

LockUse Analysis::useOf(const Declaration& d, bool& found) {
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
// Where a claim and what the operation does disagree: each line follows the operation's name.
std::vector<std::string> wordsAgainst(const Claim& claim, const LockUse& use) {
    std::vector<std::string> wrong;
    const std::string takes = " (" + use.whyTakes + ")";
    const bool offCentralOnly = use.takesOffCentral && !use.takesOnCentral;
    switch (claim.takes) {
        case Says::Nothing:
            if (use.takesSome) {
                wrong.push_back(": takes the session lock" + takes + " and its words do not say so");
            }
            break;
        case Says::Takes:
            if (!use.takesSome) {
                wrong.push_back(": its words say it takes the session lock, which it does not");
            } else if (!use.takesAlways) {
                wrong.push_back(": takes the session lock on some paths only" + takes +
                                ", and its words say it always does: they must say when" +
                                (offCentralOnly ? " (\"except on a central server\")" : ""));
            }
            break;
        case Says::TakesOffCentral:
            if (!offCentralOnly) {
                wrong.push_back(std::string(": its words say \"except on a central server\", but it ") +
                                (use.takesOnCentral ? "takes the lock there too" + takes
                                                    : "does not take it on every path elsewhere"));
            }
            break;
        case Says::TakesWhen:
            if (!use.takesSome || use.takesAlways) {
                wrong.push_back(use.takesAlways ? ": takes the session lock on every path" + takes +
                                                      ", and its words say it does only when"
                                                : ": its words say it takes the session lock, which it does not");
            }
            break;
    }
    if (use.releases != claim.releases) {
        wrong.push_back(use.releases ? ": releases the session lock its caller took (" + use.whyReleases +
                                           ") and its words do not say so"
                                     : ": its words say it releases the session lock its caller took, which it "
                                       "does not");
    }
    return wrong;
}
}  // namespace

std::vector<std::string> Analysis::disagreements() {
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
        if (defined && use.unread.empty()) {
            for (const std::string& wrong : wordsAgainst(claimOf(d.words), use)) {
                found.push_back(name + wrong);
            }
        }
    }
    for (const auto& [u, names] : unreadBy) {
        std::string line = "cannot follow " + u.what + ": `" + u.text + "` at " + u.where + "; reached by";
        for (const std::string& n : names) {
            line += (n == names.front() ? " " : ", ") + n;
        }
        found.push_back(line);
    }
    return found;
}

}  // namespace lockwords
