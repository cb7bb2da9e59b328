#pragma once
// Reads the library's sources and tells, for every public operation of the object folders, whether it
// takes the session lock, releases a lock its caller took, or neither, and whether the comment directly
// above its declaration says so. What an operation does is read from what its code runs on: an
// exchange's options, a one-way send's or a reply's lock argument (and the shapes' own defaults), a scope
// lock, and the calls it makes to other functions of the folders, followed to their ends.
//
// It reads the code as this project writes it (clang-formatted, one definition at a time), not C++ in
// general: comments and literals are blanked, then declarations and definitions are found by their
// brackets. What it cannot tell (a declaration with no definition) is reported, not guessed.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lockwords {

// What a function does with the session lock on some path.
struct LockUse {
    bool takes = false;
    // Every take it makes goes through the central-server short cut (none is made on a central server).
    bool takesOnlyOffCentral = true;
    bool releases = false;
    std::string why;  // the first place that decided it, for the report

    void add(const LockUse& other, const std::string& via);
};

// One source file: its text and the same text with comments and literals blanked (same length and lines).
struct Source {
    std::string path;
    std::string text;
    std::string code;
    std::vector<size_t> lineEnds;  // the offsets of its line breaks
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
    std::string words;  // the comment directly above, section headings left out
    bool deletedOrDefaulted = false;
};

struct Definition : Function {
    size_t bodyBegin = 0;  // offsets into the source's code: the body's braces
    size_t bodyEnd = 0;
    const Source* source = nullptr;
};

// Whether a source is one of the session's shapes: read for what it does with the lock, which its
// callers' arguments decide, and for its defaults, but not an operation of its own (the API base,
// KXMMbase, is one of every API class's).
bool isShape(const std::string& path);

class Analysis {
public:
    // Sources are given as path and text; headers end in ".h".
    void add(const std::string& path, const std::string& text);
    // Parses what was added. Call once, after every add.
    void parse();

    const std::vector<Declaration>& declarations() const { return m_declarations; }
    // What the operation a declaration names does; `found` is false when no definition matches it.
    LockUse useOf(const Declaration& d, bool& found);
    // Every disagreement between a declaration's words and what its operation does, one line each.
    std::vector<std::string> disagreements();

private:
    void parseSource(const Source& s);
    const Definition* definitionFor(const Function& f) const;
    std::vector<const Definition*> candidates(const std::string& owner, const std::string& name) const;
    LockUse useOfDefinition(const Definition& d);
    const std::string& declaredParameters(const Definition& d) const;
    // The class of an object a function calls a member of, when the function or its class declares it.
    std::string typeOf(const Definition& d, const std::string& object) const;
    LockUse lockOfArguments(const Definition& in, const std::string& arguments, bool takesByDefault,
                            const std::string& what, int line);

    std::vector<Source> m_sources;
    std::vector<Declaration> m_declarations;
    std::vector<Definition> m_definitions;
    std::set<std::string> m_classes;
    std::map<std::string, std::string> m_bases;       // class -> its base class
    std::map<std::string, std::string> m_members;     // class -> its data members' declarations
    std::map<std::string, std::string> m_optionSets;  // a named exchange-option set -> its definition
    std::multimap<std::string, const Definition*> m_byName;
    std::map<const Definition*, LockUse> m_done;
    std::set<const Definition*> m_inProgress;
};

}  // namespace lockwords
