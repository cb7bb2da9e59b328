#include "session/tests/LockWords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace lockwords {
namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments, string and character literals and preprocessor lines blanked: the same length
// and the same line breaks, so that offsets and lines stay those of the text.
std::string blanked(const std::string& text) {
    std::string code = text;
    const size_t n = text.size();
    size_t i = 0;
    bool lineStart = true;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k) {
            if (code[k] != '\n') {
                code[k] = ' ';
            }
        }
    };
    while (i < n) {
        const char c = text[i];
        if (lineStart && c == '#') {
            size_t end = i;
            while (end < n && (text[end] != '\n' || (end > 0 && text[end - 1] == '\\'))) {
                ++end;
            }
            blank(i, end);
            i = end;
            continue;
        }
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c != ' ' && c != '\t') {
            lineStart = false;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            blank(i, end == std::string::npos ? n : end);
            i = end == std::string::npos ? n : end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == '"' || (c == '\'' && !(i > 0 && isIdentChar(text[i - 1])))) {  // not a digit separator
            size_t k = i + 1;
            while (k < n && text[k] != c && text[k] != '\n') {
                k += text[k] == '\\' ? 2 : 1;
            }
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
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
    size_t i = from;
    while (i < to) {
        const char c = code[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isIdentStart(c)) {
            size_t k = i;
            while (k < to && isIdentChar(code[k])) {
                ++k;
            }
            tokens.push_back({code.substr(i, k - i), i, true});
            i = k;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t k = i;
            while (k < to && (isIdentChar(code[k]) || code[k] == '.')) {
                ++k;
            }
            tokens.push_back({code.substr(i, k - i), i, false});
            i = k;
        } else if ((c == ':' || c == '-') && i + 1 < to && code[i + 1] == (c == ':' ? ':' : '>')) {
            tokens.push_back({code.substr(i, 2), i, false});
            i += 2;
        } else {
            tokens.push_back({std::string(1, c), i, false});
            ++i;
        }
    }
    return tokens;
}

// The index of the token that closes the bracket opened at `open` (one of ( [ {), or tokens.size().
size_t closing(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        const std::string& s = t[i].text;
        if (s == "(" || s == "[" || s == "{") {
            ++depth;
        } else if (s == ")" || s == "]" || s == "}") {
            if (--depth == 0) {
                return i;
            }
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
        if (s == "(" || s == "[" || s == "{" || s == "<") {
            ++depth;
        } else if (s == ")" || s == "]" || s == "}" || s == ">") {
            --depth;
        } else if (s == "," && depth == 0) {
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

// A parameter with the session lock's or the exchange options' type: its name and its default, if any.
struct LockParameter {
    std::string name;
    std::string defaultValue;
};

std::vector<LockParameter> lockParameters(const std::string& params) {
    std::vector<LockParameter> found;
    for (const char* type : {"SessionLock", "ExchangeOptions", "XmlOptions"}) {
        for (size_t at = params.find(type); at != std::string::npos; at = params.find(type, at + 1)) {
            if ((at > 0 && isIdentChar(params[at - 1])) || isIdentChar(params[at + std::strlen(type)]) ||
                params.compare(at + std::strlen(type), 2, "::") == 0) {
                continue;
            }
            size_t k = at + std::strlen(type);
            while (k < params.size() && !isIdentStart(params[k]) && params[k] != ',' && params[k] != ')') {
                ++k;
            }
            size_t e = k;
            while (e < params.size() && isIdentChar(params[e])) {
                ++e;
            }
            LockParameter p{params.substr(k, e - k), ""};
            const size_t comma = params.find(',', e);
            const size_t eq = params.find('=', e);
            if (eq != std::string::npos && (comma == std::string::npos || eq < comma)) {
                p.defaultValue = params.substr(eq + 1, comma == std::string::npos ? std::string::npos : comma - eq - 1);
            }
            if (!p.name.empty()) {
                found.push_back(p);
            }
        }
    }
    return found;
}

// What a declaration's words claim.
struct Claim {
    bool takes = false;
    bool exceptOnCentralServer = false;
    bool releases = false;
};

Claim claimOf(const std::string& words) {
    std::string flat;  // lower case, each run of spaces one space
    for (char c : words) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!flat.empty() && flat.back() != ' ') {
                flat += ' ';
            }
        } else {
            flat += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    Claim c;
    c.takes = flat.find("takes the session lock") != std::string::npos;
    c.exceptOnCentralServer =
        c.takes && flat.find("takes the session lock, except on a central server") != std::string::npos;
    c.releases = flat.find("releases the session lock its caller took") != std::string::npos;
    return c;
}

}  // namespace

bool isShape(const std::string& path) {
    return path.rfind("session/", 0) == 0 && path.rfind("session/KXMMbase.", 0) != 0;
}

void LockUse::add(const LockUse& other, const std::string& via) {
    if (other.takes) {
        takesOnlyOffCentral = takes ? takesOnlyOffCentral && other.takesOnlyOffCentral : other.takesOnlyOffCentral;
        takes = true;
    }
    releases = releases || other.releases;
    if (why.empty() && (other.takes || other.releases)) {
        why = via.empty() ? other.why : other.why.empty() ? via : via + " <- " + other.why;
    }
}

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

void Analysis::parseSource(const Source& s) {
    const bool header = s.path.size() > 2 && s.path.compare(s.path.size() - 2, 2, ".h") == 0;
    const std::vector<Token> t = tokenize(s.code, 0, s.code.size());
    struct Scope {
        bool isClass = false;
        std::string name;
        bool publicAccess = true;
        bool hidden = false;  // an anonymous or detail namespace: nothing in it is an entry point
    };
    std::vector<Scope> scopes{Scope{}};
    size_t i = 0;
    size_t start = 0;
    auto statementText = [&](size_t from, size_t to) {
        return to > from ? s.code.substr(t[from].at, t[to - 1].at + t[to - 1].text.size() - t[from].at) : std::string();
    };
    while (i < t.size()) {
        const std::string& tok = t[i].text;
        if (i == start && tok == "}") {  // a scope ends
            if (scopes.size() > 1) {
                scopes.pop_back();
            }
            start = ++i;
            continue;
        }
        if (i == start && (tok == ";")) {
            start = ++i;
            continue;
        }
        if (i == start && i + 1 < t.size() && t[i + 1].text == ":" &&
            (tok == "public" || tok == "private" || tok == "protected")) {
            scopes.back().publicAccess = tok == "public";
            i += 2;
            start = i;
            continue;
        }
        if (tok == "(" || tok == "[") {
            i = closing(t, i) + 1;
            continue;
        }
        if (tok != ";" && tok != "{") {
            ++i;
            continue;
        }
        // A statement ends at `i`: find what it is. Leading template parameters and attributes are skipped.
        size_t head = start;
        if (t[head].text == "template" && head + 1 < i && t[head + 1].text == "<") {
            int depth = 0;
            for (size_t k = head + 1; k < i; ++k) {
                depth += t[k].text == "<" ? 1 : t[k].text == ">" ? -1 : 0;
                if (depth == 0) {
                    head = k + 1;
                    break;
                }
            }
        }
        while (head < i && t[head].text == "[") {
            head = closing(t, head) + 1;
        }
        size_t paren = i;
        bool assigns = false;
        int angle = 0;
        for (size_t k = head; k < i; ++k) {
            const std::string& x = t[k].text;
            angle += x == "<" ? 1 : x == ">" ? -1 : 0;
            if (x == "=" && paren == i) {
                assigns = true;
            }
            if (x == "(" && angle == 0 && paren == i) {
                paren = k;
            }
            if (x == "(" || x == "[") {
                k = closing(t, k);
            }
        }
        const std::string& first = head < i ? t[head].text : tok;
        const bool typeHead =
            first == "class" || first == "struct" || first == "union" || first == "enum" ||
            (first == "typedef" && head + 1 < i && (t[head + 1].text == "struct" || t[head + 1].text == "enum"));
        if (tok == "{") {
            if (first == "namespace" || (first == "extern" && paren == i)) {
                Scope ns;
                ns.name = head + 1 < i ? t[head + 1].text : "";
                ns.hidden = ns.name.empty() || ns.name.find("detail") != std::string::npos || scopes.back().hidden;
                scopes.push_back(ns);
                start = ++i;
                continue;
            }
            if (typeHead && paren == i && first != "enum" && !assigns) {
                Scope cls;
                cls.isClass = true;
                size_t k = head + (first == "typedef" ? 2 : 1);
                while (k < i && (t[k].text == "[" || t[k].text == "alignas")) {
                    k = t[k].text == "[" ? closing(t, k) + 1 : closing(t, k + 1) + 1;
                }
                cls.name = k < i ? t[k].text : "";
                cls.publicAccess = first != "class";
                cls.hidden = scopes.back().hidden;
                for (size_t b = k; b < i; ++b) {
                    if (t[b].text == ":" && b + 1 < i) {
                        size_t n = b + 1;
                        while (n < i && (t[n].text == "public" || t[n].text == "virtual" || t[n].text == "private" ||
                                         t[n].text == "protected")) {
                            ++n;
                        }
                        if (n < i) {
                            m_bases[cls.name] = t[n].text;
                        }
                        break;
                    }
                }
                m_classes.insert(cls.name);
                scopes.push_back(cls);
                start = ++i;
                continue;
            }
            const std::string& before = t[i - 1].text;
            const bool body = paren < i && !assigns && !typeHead &&
                              (before == ")" || before == "}" || before == "const" || before == "noexcept" ||
                               before == "override" || before == "final" || before == "mutable");
            if (!body) {  // a braced initialiser, an enumeration, a lambda's body: skipped whole
                i = closing(t, i) + 1;
                continue;
            }
        }
        size_t firstAssign = i;
        for (size_t k = head; k < i && firstAssign == i; ++k) {
            if (t[k].text == "=") {
                firstAssign = k;
            }
        }
        if (paren < i && paren < firstAssign && !typeHead && first != "using" && first != "typedef" &&
            first != "friend" && first != "static_assert" && first != "return") {
            // A function: its name stands before its parameters, possibly qualified by its class.
            size_t n = paren;
            std::string name;
            std::string qualifier;
            if (n > head && t[n - 1].ident) {
                name = t[n - 1].text;
                if (n - 1 > head && t[n - 2].text == "~") {
                    name = "~" + name;
                    --n;
                }
                if (n - 1 > head + 1 && t[n - 2].text == "::" && t[n - 3].ident) {
                    qualifier = t[n - 3].text;
                }
            } else {
                for (size_t k = head; k < paren; ++k) {
                    if (t[k].text == "operator") {
                        name = "operator";
                        for (size_t o = k + 1; o < paren; ++o) {
                            name += t[o].text;
                        }
                    }
                }
            }
            const size_t close = closing(t, paren);
            const std::string params = s.code.substr(t[paren].at + 1, t[close].at - t[paren].at - 1);
            const Scope& scope = scopes.back();
            const std::string owner = !qualifier.empty() ? qualifier : scope.isClass ? scope.name : "";
            const int line = lineAt(s, t[start].at);
            static const std::set<std::string> notNames{"void",  "int", "char",   "bool",     "long",   "if",
                                                        "while", "for", "switch", "decltype", "sizeof", "alignas"};
            const bool named = !name.empty() && notNames.count(name) == 0;
            const bool defaultedOutOfClass =
                tok == ";" && !qualifier.empty() && hasWord(statementText(close, i), "default");
            const Function function{s.path, line, owner, name, params};
            if (named && (tok == "{" || defaultedOutOfClass)) {
                m_definitions.push_back({function, t[i].at, tok == "{" ? t[closing(t, i)].at : t[i].at, &s});
            }
            const bool entry = header && qualifier.empty() && !scope.hidden &&
                               (scope.isClass ? scope.publicAccess : first != "static");
            if (named && entry) {
                const std::string text = statementText(close, i);
                m_declarations.push_back(
                    {function, wordsAbove(s, line), hasWord(text, "delete") || hasWord(text, "default")});
            }
        }
        if (scopes.back().isClass && tok == ";" && paren == i) {  // a data member, for the types of members
            m_members[scopes.back().name] += statementText(start, i + 1) + "\n";
        }
        // A named set of exchange options: remembered, to be read where it is used.
        for (size_t k = head; k + 1 < i; ++k) {
            if ((t[k].text == "ExchangeOptions" || t[k].text == "XmlOptions") && t[k + 1].ident && k + 2 < i &&
                (t[k + 2].text == "=" || t[k + 2].text == "{")) {
                m_optionSets[t[k + 1].text] =
                    statementText(k + 2, i) + (tok == "{" ? statementText(i, closing(t, i) + 1) : "");
            }
        }
        i = tok == "{" ? closing(t, i) + 1 : i + 1;
        start = i;
    }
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
        if (!found.empty() || cls.empty()) {
            return found;
        }
        const auto base = m_bases.find(cls);
        cls = base == m_bases.end() ? std::string() : base->second;
        if (cls.empty()) {
            return found;
        }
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
        if (p.find('=') == std::string::npos && p.find("...") == std::string::npos) {
            ++required;
        }
    }
    return {required, parts.size()};
}

// The parameter types, names and defaults left out, spaces removed: to tell overloads apart.
std::string signature(const std::string& params) {
    const std::string code = "(" + params + ")";
    const std::vector<Token> t = tokenize(code, 0, code.size());
    std::string sig;
    int depth = 0;
    std::vector<std::string> current;
    auto flush = [&] {
        static const std::set<std::string> types{"int",  "long",   "char",  "short", "unsigned", "signed",
                                                 "bool", "double", "float", "void",  "size_t",   "const"};
        if (current.size() > 1 && isIdentStart(current.back()[0]) && types.count(current.back()) == 0) {
            current.pop_back();
        }
        for (const std::string& x : current) {
            sig += x;
        }
        sig += ",";
        current.clear();
    };
    bool skipping = false;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        const std::string& x = t[i].text;
        if (x == "(" || x == "<" || x == "{") {
            ++depth;
        } else if (x == ")" || x == ">" || x == "}") {
            --depth;
        }
        if (depth == 0 && x == ",") {
            flush();
            skipping = false;
            continue;
        }
        if (depth == 0 && x == "=") {
            skipping = true;
        }
        if (depth == 0 && x == "[") {
            skipping = true;
        }
        if (!skipping) {
            current.push_back(x);
        }
    }
    if (!current.empty()) {
        flush();
    }
    return sig;
}
}  // namespace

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

std::string Analysis::typeOf(const Definition& d, const std::string& object) const {
    if (object == "this") {
        return d.owner;
    }
    // Declared in the function (a parameter or a variable) or in its class: `Type<...> const& object`.
    auto declaredIn = [&](const std::string& code) -> std::string {
        const std::vector<Token> t = tokenize(code, 0, code.size());
        for (size_t k = 0; k < t.size(); ++k) {
            if (!t[k].ident || t[k].text != object) {
                continue;
            }
            size_t b = k;
            while (b > 0 && (t[b - 1].text == "&" || t[b - 1].text == "*" || t[b - 1].text == "const")) {
                --b;
            }
            if (b > 0 && t[b - 1].text == ">") {  // template arguments
                int depth = 0;
                while (b > 0) {
                    --b;
                    depth += t[b].text == ">" ? 1 : t[b].text == "<" ? -1 : 0;
                    if (depth == 0) {
                        break;
                    }
                }
            }
            if (b > 0 && t[b - 1].ident && m_classes.count(t[b - 1].text) != 0) {
                return t[b - 1].text;
            }
        }
        return "";
    };
    std::string type = declaredIn(d.params);
    if (type.empty()) {
        type = declaredIn(d.source->code.substr(d.bodyBegin, d.bodyEnd - d.bodyBegin));
    }
    for (std::string cls = d.owner; type.empty() && !cls.empty();) {
        if (const auto members = m_members.find(cls); members != m_members.end()) {
            type = declaredIn(members->second);
        }
        const auto base = m_bases.find(cls);
        cls = base == m_bases.end() ? std::string() : base->second;
    }
    return type;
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

LockUse Analysis::useOf(const Declaration& d, bool& found) {
    const Definition* def = definitionFor(d);
    found = def != nullptr;
    return def != nullptr ? useOfDefinition(*def) : LockUse{};
}

LockUse Analysis::lockOfArguments(const Definition& in, const std::string& arguments, bool takesByDefault,
                                  const std::string& what, int line) {
    LockUse use;
    for (const LockParameter& p : lockParameters(in.params)) {
        if (hasWord(arguments, p.name)) {
            return use;  // passed on as the function's own caller chose: read at that caller
        }
    }
    std::string text = arguments;
    for (int round = 0; round < 3; ++round) {  // named option sets, read to what they are made of
        for (const auto& [name, definition] : m_optionSets) {
            if (hasWord(text, name)) {
                text += " " + definition;
            }
        }
    }
    const std::string where = what + " at " + in.path + ":" + std::to_string(line);
    const std::vector<Token> t = tokenize(text, 0, text.size());
    bool lockedCall = false;
    for (size_t k = 0; k + 2 < t.size(); ++k) {
        if (t[k].text == "locked" && t[k + 1].text == "(" && t[k + 2].text == ")") {
            lockedCall = true;
        }
    }
    if (hasWord(text, "ReleaseOnly")) {
        use.releases = true;
    } else if (lockedCall || text.find("SessionLock::Take") != std::string::npos) {
        use.takes = true;
    } else if (text.find("SessionLock::None") == std::string::npos && takesByDefault) {
        use.takes = true;
    }
    if (use.takes) {
        std::string flat;
        for (char c : text) {
            if (!std::isspace(static_cast<unsigned char>(c))) {
                flat += c;
            }
        }
        use.takesOnlyOffCentral = flat.find(".shortCut=true") != std::string::npos;
    }
    if (use.takes || use.releases) {
        use.why = where;
    }
    return use;
}

LockUse Analysis::useOfDefinition(const Definition& d) {
    if (const auto done = m_done.find(&d); done != m_done.end()) {
        return done->second;
    }
    if (!m_inProgress.insert(&d).second) {
        return {};
    }
    const Source& s = *d.source;
    const std::vector<Token> t = tokenize(s.code, d.bodyBegin, d.bodyEnd + 1);
    LockUse use;
    const bool shape = isShape(d.path);
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].ident) {
            continue;
        }
        const std::string& x = t[i].text;
        const int line = lineAt(s, t[i].at);
        const std::string here = d.path + ":" + std::to_string(line);
        if (x == "KXMMSessionLock") {
            // A scope lock: `KXMMSessionLock lock(api)` takes it; the two-argument form does as its option says.
            size_t k = i + 1;
            if (k < t.size() && t[k].text == ">") {
                use.add({true, false, false, "a scope lock at " + here}, "");
                continue;
            }
            if (k + 1 < t.size() && t[k].ident && (t[k + 1].text == "(" || t[k + 1].text == "{")) {
                const size_t close = closing(t, k + 1);
                const std::vector<std::string> args = splitTopLevel(s.code, t, k + 1, close);
                if (args.size() < 2) {
                    use.add({true, false, false, "a scope lock at " + here}, "");
                } else if (!shape) {
                    use.add(lockOfArguments(d, args[1], false, "a scope lock", line), "");
                } else if (args[1].find("SessionLock::Take") != std::string::npos) {
                    // A shape releases a lock as its caller's options say, read at that caller; a take it
                    // names is its own.
                    use.add({true, false, false, "a scope lock at " + here}, "");
                }
            }
            continue;
        }
        if (x == "lockSession" || x == "unLockSession") {
            // The session's shapes release a caller's lock as their options say: read at their callers.
            if (!shape && i + 1 < t.size() && t[i + 1].text == "(" &&
                (i == 0 || t[i - 1].text == "." || t[i - 1].text == "->")) {
                use.add({x == "lockSession", false, x == "unLockSession", x + "() at " + here}, "");
            }
            continue;
        }
        // An object of a class built with arguments (`KXMMOneWay out(*this, type, lock)`), or a call.
        size_t callee = i;
        size_t open = i + 1;
        std::string owner;
        bool construction = false;
        if (open < t.size() && t[open].text == "<") {  // template arguments
            int depth = 0;
            size_t k = open;
            for (; k < t.size(); ++k) {
                depth += t[k].text == "<" ? 1 : t[k].text == ">" ? -1 : 0;
                if (depth == 0 || t[k].text == ";" || t[k].text == "{") {
                    break;
                }
            }
            if (depth != 0) {
                continue;
            }
            open = k + 1;
        }
        if (open + 1 < t.size() && t[open].ident && (t[open + 1].text == "(" || t[open + 1].text == "{") &&
            !candidates(x, x).empty()) {
            construction = true;
            owner = x;
            open = open + 1;
        } else if (open >= t.size() || t[open].text != "(") {
            continue;
        }
        std::vector<const Definition*> found;
        if (construction) {
            found = candidates(owner, x);
        } else if (callee >= 2 && t[callee - 1].text == "::" && t[callee - 2].ident) {
            found = candidates(t[callee - 2].text, x);
        } else if (callee >= 2 && (t[callee - 1].text == "." || t[callee - 1].text == "->")) {
            // A member of an object whose class the function names: a variable, a parameter or a member.
            const std::string type = typeOf(d, t[callee - 2].text);
            if (type.empty()) {
                continue;
            }
            found = candidates(type, x);
        } else {
            if (!d.owner.empty()) {
                found = candidates(d.owner, x);
            }
            if (found.empty()) {
                found = candidates("", x);
            }
        }
        if (found.empty()) {
            continue;
        }
        const size_t close = closing(t, open);
        const std::vector<std::string> args = splitTopLevel(s.code, t, open, close);
        const std::string argumentText = s.code.substr(t[open].at + 1, t[close].at - t[open].at - 1);
        for (const Definition* c : found) {
            const auto [least, most] = arity(c->params);
            if (found.size() > 1 && (args.size() < least || args.size() > most)) {
                continue;
            }
            const std::string via =
                (construction ? "a " + x : (c->owner.empty() ? "" : c->owner + "::") + x) + " at " + here;
            use.add(useOfDefinition(*c), via);
            // A callee that takes the lock, or the options, as a parameter does as this call's arguments say
            // (or as its default says when none is given).
            const std::string& params = declaredParameters(*c);
            for (const LockParameter& p : lockParameters(params)) {
                const auto before = params.begin() + static_cast<long>(params.find(p.name));
                const bool given = args.size() > static_cast<size_t>(std::count(params.begin(), before, ','));
                use.add(
                    lockOfArguments(d, given ? argumentText : p.defaultValue, false, construction ? "a " + x : x, line),
                    "");
            }
        }
        i = callee;
    }
    m_inProgress.erase(&d);
    m_done[&d] = use;
    return use;
}

std::vector<std::string> Analysis::disagreements() {
    std::vector<std::string> found;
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
            continue;
        }
        const Claim claim = claimOf(d.words);
        if (use.takes != claim.takes) {
            found.push_back(name + (use.takes ? ": takes the session lock (" + use.why + ") and its words do not say so"
                                              : ": its words say it takes the session lock, which it does not"));
        } else if (use.takes && use.takesOnlyOffCentral != claim.exceptOnCentralServer) {
            found.push_back(name +
                            (use.takesOnlyOffCentral
                                 ? ": takes the session lock only off a central server (" + use.why +
                                       ") and its words do not say \"except on a central server\""
                                 : ": its words say \"except on a central server\", but it takes the lock there too (" +
                                       use.why + ")"));
        }
        if (use.releases != claim.releases) {
            found.push_back(name + (use.releases ? ": releases the session lock its caller took (" + use.why +
                                                       ") and its words do not say so"
                                                 : ": its words say it releases the session lock its caller took, "
                                                   "which it does not"));
        }
    }
    return found;
}

}  // namespace lockwords
