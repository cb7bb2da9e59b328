#pragma once
// Reads the library's sources and tells, for every public operation of the library's folders, what it does
// with the session lock on its paths, and whether the comment directly above its declaration says so.
//
// It reads the code as this project writes it (clang-formatted, one definition at a time), not C++ in
// general: comments and literals are blanked, declarations and definitions (a constructor's member
// initialisers with them) are found by their brackets, and a body is read statement by statement (if,
// else, loops, switch, try, ?:, && and || tell which paths a take or a release is on; a path that returns
// before any take, a refused argument, counts for none, as does the arm of a returned `cond ? a : b` that
// does nothing with the lock; a return before the release of a caller's lock leaves it held).
//
// The forms it follows, and no others:
//   - a lock argument of an exchange, a one-way send, a reply, an XML step or a helper that takes one,
//     and where none is given the default its declaration gives. A lock argument is made of a named set
//     of options (`kLocked`, `kShortCut`, or one defined as `ExchangeOptions kName = ...`, a class's own
//     told from another's by its class), its modifiers (`.locked()`, `.locked(SessionLock::X)`, and the
//     others, which leave the lock as it was), `SessionLock::None`, `Take` or `ReleaseOnly`, `cond ? a : b`
//     of those, or a lock parameter of the function itself passed on as it stands;
//   - a scope lock declared `KXMMSessionLock name(api)` or `KXMMSessionLock name(session, how)`, braced
//     or const alike, or declared `std::optional<KXMMSessionLock> name;` and taken by `name.emplace(...)`
//     with the same arguments;
//   - `lockSession()` and `unLockSession()` called by hand, anywhere: a release after a take of the
//     function's own is its own, any other releases its caller's. In session/, a shape whose parameters
//     or members carry the lock releases its caller's lock by hand as they say: read at its callers;
//   - calls: to the function's class and its bases, to a free function, to a class's or a namespace's
//     function by its qualified name, and on an object whose class the function, its class or its bases
//     declare (a value, a reference, a pointer, a `std::unique_ptr`, `std::shared_ptr` or
//     `std::optional` of it, or `auto` made by `T(...)`, `new T`, `std::make_unique<T>` or
//     `std::make_shared<T>`); an object's construction, with its destructor, by its class's name or
//     another name given by `using A = T<...>;`; a lambda where it is written, where it is called when
//     an `auto` variable holds it, or where a function of the library it is passed to calls it.
//     Overloads are told apart by how many arguments a call passes, then by their types.
//
// Closure by name: the lock's own names (`KXMMSessionLock`, `lockSession`, `unLockSession`,
// `SessionLock`, `ExchangeOptions`, `XmlOptions`, `MDLock`, the named option sets and their modifiers)
// and every function, class and alias with a use of the lock are the names through which it is reached.
// Every place that names one of them, preprocessor lines included, is consumed by a form above or it
// fails the test, naming each public operation that reaches it (or, where none does, the place alone)
// and the place and text. A function with a use of the lock that is virtual, or that no form above
// reaches, and a lambda with one that is kept or handed to what may keep it, fail the same way. In the
// session's shapes, whose members and parameters carry the lock, their declarations and the bodies of
// their functions that carry it are read where they are called.
//
// The words: a claim is a sentence, or a clause after ";", whose subject is the operation ("Takes ...",
// "It takes ...", "...; takes the session lock."), in `//` or `///` comments directly above the
// declaration (claimOf, below).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lockwords {

// What the reading could not follow: where, what kind of thing, and its text.
struct Unread {
    std::string where;
    std::string what;
    std::string text;
    bool operator<(const Unread& o) const {
        return where != o.where ? where < o.where : what != o.what ? what < o.what : text < o.text;
    }
};

// What a function does with the session lock over its paths.
struct LockUse {
    bool takesAlways = false;      // every path takes it, on any platform
    bool takesOffCentral = false;  // every path takes it off a central server (always included)
    bool takesSome = false;        // some path takes it
    bool takesOnCentral = false;   // some take is made on a central server as well
    bool releases = false;         // some path releases a lock its caller took
    bool releasesAlways = false;   // every path that goes on from here has released it
    bool leavesHeld = false;       // some path returns before it releases it
    std::string whyTakes;          // the first place that decided each, for the report
    std::string whyReleases;
    std::string whereHeld;  // the first return that leaves it held
    std::set<Unread> unread;
    // The function's own lock parameters it passes on: true when on every path.
    std::map<std::string, bool> passes;

    // This, then `next` (reached through `via`, a call, when not empty).
    void then(const LockUse& next, const std::string& via);
    // One of the two, as the paths go.
    static LockUse either(const LockUse& a, const LockUse& b);
    // What this does, done on some paths only.
    void onSomePathsOnly();
    // What this does seen from its caller, once it has returned: a return is no longer a way out.
    void returned();
    bool touchesTheLock() const { return takesSome || releases || !unread.empty() || !passes.empty(); }
};

// One source file: its text and the same text with comments and literals blanked (same length and lines).
struct Source {
    std::string path;
    std::string text;
    std::string code;
    std::vector<size_t> lineEnds;                       // the offsets of its line breaks
    std::vector<std::pair<size_t, size_t>> directives;  // its preprocessor lines: where each begins and ends
};

// A function where it is written: its class (empty for a plain function), name and parameters.
struct Function {
    std::string path;
    int line = 0;
    std::string owner;
    std::string name;
    std::string params;
};

// A public operation: a public member function of a class in a header, or a function declared at
// namespace scope in a header.
struct Declaration : Function {
    std::string words;  // the comment directly above
    std::string apart;  // the comment above it when a blank line or a heading stands between
    bool deletedOrDefaulted = false;
};

struct Definition : Function {
    size_t bodyBegin = 0;  // offsets into the source's code: the body's braces
    size_t bodyEnd = 0;
    size_t initBegin = 0;  // a constructor's member initialisers (their `:`), else bodyBegin
    const Source* source = nullptr;
};

// The parser's own: a scope of a source, and a statement at scope level.
struct Scope;
struct Statement;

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

// Whether a source is one of the session's shapes: read for what it does with the lock, which its
// callers' arguments decide, and for its defaults, but not an operation of its own (the API base,
// KXMMbase, is one of every API class's).
bool isShape(const std::string& path);

class Analysis {
public:
    // Sources are given as path and text; headers end in ".h".
    void add(const std::string& path, const std::string& text);
    // Parses what was added: the declarations and definitions. Call once, after every add.
    void parse();

    const std::vector<Declaration>& declarations() const { return m_declarations; }
    // What the operation a declaration names does, called as its callers call it (its lock parameters
    // at their defaults); `found` is false when no definition matches it.
    LockUse useOf(const Declaration& d, bool& found);
    // Every disagreement between a declaration's words and what its operation does, and every place the
    // reading could not follow with the operations that reach it, one line each.
    std::vector<std::string> disagreements();

private:
    struct Reading;
    struct Step;
    struct Type;
    struct LockValue;

    // Parsing the sources: a statement at a time, one step per kind.
    struct Parsing;
    void parseSource(const Source& s);
    size_t parseStatement(Parsing& p, size_t i);
    void openNamespace(Parsing& p, const Statement& st);
    void openClass(Parsing& p, const Statement& st);
    void addFunction(Parsing& p, const Statement& st);
    void addVariable(Parsing& p, const Statement& st);
    void consumeHead(Parsing& p, const Statement& st, size_t close);

    // Reading a body.
    LockUse useOfDefinition(const Definition& d);
    LockUse readBlock(Reading& r, size_t from, size_t to);
    size_t readStatement(Reading& r, size_t i, size_t to, LockUse& use);
    LockUse readExpression(Reading& r, size_t from, size_t to);
    LockUse readReturn(Reading& r, size_t from, size_t to);
    Step readAt(Reading& r, size_t i, size_t to);
    Step lambda(Reading& r, size_t i, size_t to);
    Step scopeLock(Reading& r, size_t i);
    LockUse scopeLockMade(Reading& r, size_t open, size_t at);
    Step handLock(Reading& r, size_t i);
    Step construction(Reading& r, size_t i);
    Step call(Reading& r, size_t i, size_t open);
    LockUse useOfCall(Reading& r, const std::vector<const Definition*>& found, size_t open, const std::string& via,
                      const std::string& callText);
    LockUse useAtCall(Reading& r, const Definition& callee, const std::vector<std::string>& args,
                      const std::string& via, const std::vector<std::pair<size_t, size_t>>& spans = {});
    LockUse lockArgument(Reading& r, const std::string& expression, const std::string& what, const std::string& where);
    void readLockValue(const std::string& text, const std::vector<std::string>& own, const std::string& owner,
                       LockValue& v, int depth);
    std::vector<const Definition*> callees(Reading& r, size_t i, bool& known);
    bool runsWhatIsPassed(Reading& r, size_t at);
    LockUse keptForLater(Reading& r, size_t i, const LockUse& use);

    // The closure: every place that names the lock, or a function, class or constant with a use of it,
    // was consumed by a form the reading follows, or what it makes is not known.
    void consume(const Source& s, size_t from, size_t to);
    void read();
    void readEverything();
    void collectLockNames();
    void checkClosure();
    void checkPlaces(const Source& s);
    void checkFunctions();
    void cannotFollow(const Source& s, size_t at, const std::string& what);
    const Definition* definitionAround(const Source& s, size_t at) const;
    bool consumedWhole(const Source& s, size_t at) const;
    std::string optionSetNamed(const std::string& owner, const std::string& qualifier, const std::string& name) const;

    // Types and names.
    Type receiverType(const Reading& r, size_t k) const;
    Type typeOfName(const Reading& r, const std::string& name) const;
    Type memberType(const std::string& cls, const std::string& name) const;
    Type declaredType(const std::string& code, const std::string& name) const;
    std::string classNamed(const std::vector<std::string>& names) const;
    bool holdsTheLock(const std::string& cls) const;
    const Definition* definitionFor(const Function& f) const;
    std::vector<const Definition*> candidates(const std::string& owner, const std::string& name) const;
    const std::string& declaredParameters(const Definition& d) const;
    const Definition* chooseOverload(const Reading& r, const std::vector<const Definition*>& found,
                                     const std::vector<std::string>& args) const;

    std::vector<Source> m_sources;
    std::vector<Declaration> m_declarations;
    std::vector<Definition> m_definitions;
    std::set<std::string> m_classes;
    std::set<std::string> m_namespaces;
    std::map<std::string, std::string> m_bases;    // class -> its base class
    std::map<std::string, std::string> m_members;  // class -> its data members' declarations
    std::map<std::string, std::string>
        m_optionSets;  // a named set of exchange options ("Class::k" or "k") -> its initialiser
    std::map<std::string, std::pair<const Source*, std::pair<size_t, size_t>>> m_aliases;  // `using A = ...;`
    std::map<std::string, std::string> m_aliasOf;  // another name of a class of the library -> the class
    std::set<std::string> m_virtual;               // "Class::name" declared virtual, override or final
    std::map<const Source*, std::set<size_t>> m_consumed;
    std::map<std::string, std::string> m_lockNames;  // a name through which the lock is reached -> how
    std::map<const Definition*, std::set<Unread>> m_unreadIn;
    std::set<Unread> m_unreadOutside;  // places in no function it reads
    std::set<const Definition*> m_reached;
    std::map<const Source*, std::vector<std::pair<size_t, size_t>>> m_shapeDeclarations;  // class and enum bodies
    std::multimap<std::string, const Definition*> m_byName;
    std::map<const Definition*, LockUse> m_done;
    std::set<const Definition*> m_inProgress;
    bool m_read = false;
    mutable std::map<const Definition*, const std::string*> m_declaredParameters;
};

// The library's folders as the build lists them (`KXMM_SUBSYSTEMS` in CMakeLists.txt under `root`);
// empty when the list is not found there.
std::vector<std::string> libraryFolders(const std::string& root);
// Every header and source of those folders, added in order and parsed.
Analysis analysisOfLibrary(const std::string& root);

}  // namespace lockwords
