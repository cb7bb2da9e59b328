// The compile database and the front end: the library's units as the database lists them (each source with
// the flags it is compiled with), the unit the reading reads (its sources, then every header), the macros
// the build's compiler predefines against the front end's, and the front end's own errors.

#include <clang/Lex/Preprocessor.h>
#include <clang/Tooling/JSONCompilationDatabase.h>
#include <clang/Tooling/Tooling.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/Program.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "session/tests/lockwords/Reader.h"

namespace lockwords {

namespace reading {

// The front end's errors, with their places.
class Errors : public DiagnosticConsumer {
public:
    explicit Errors(std::vector<std::string>& out) : m_out(out) {}
    void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic& info) override {
        DiagnosticConsumer::HandleDiagnostic(level, info);
        if (level >= DiagnosticsEngine::Error) {
            SmallString<256> text;
            info.FormatDiagnostic(text);
            const std::string where = info.hasSourceManager() && info.getLocation().isValid()
                                          ? info.getLocation().printToString(info.getSourceManager()) + ": "
                                          : "";
            m_out.push_back(where + text.str().str());
        }
    }

private:
    std::vector<std::string>& m_out;
};

}  // namespace reading

namespace {
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The macros a compiler's `#define` lines give (its `-dM -E` output, or clang's predefines), by name.
std::map<std::string, std::string> definedBy(const std::string& text) {
    std::map<std::string, std::string> macros;
    static const std::regex define(R"(^#define ([A-Za-z_][A-Za-z_0-9]*)(\([^)]*\))? ?(.*)$)");
    std::istringstream lines(text);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, m, define)) {
            macros[m[1].str()] = m[2].str() + " " + m[3].str();
        }
    }
    return macros;
}

// The macros the build's compiler predefines with these flags (`-dM -E`).
std::map<std::string, std::string> compilersMacros(const std::string& compiler, const std::vector<std::string>& flags) {
    llvm::SmallString<128> dump;
    if (llvm::sys::fs::createTemporaryFile("lockwords-macros", "txt", dump)) {
        throw std::runtime_error("no temporary file for the build's compiler's macros");
    }
    std::vector<llvm::StringRef> args{compiler};
    for (const std::string& f : flags) {
        args.push_back(f);
    }
    args.insert(args.end(), {"-dM", "-E", "-x", "c++", "/dev/null"});
    const llvm::Optional<llvm::StringRef> redirects[] = {llvm::StringRef("/dev/null"), llvm::StringRef(dump),
                                                         llvm::StringRef("/dev/null")};
    const int status = llvm::sys::ExecuteAndWait(compiler, args, llvm::None, redirects);
    const std::string text = readWhole(dump.str().str());
    llvm::sys::fs::remove(dump);
    const std::map<std::string, std::string> macros = definedBy(text);
    if (status != 0 || macros.count("__cplusplus") == 0) {
        throw std::runtime_error("the build's compiler (" + compiler + ") did not tell its predefined macros");
    }
    return macros;
}

// Clang's front end reads the system's headers only as itself (told it was g++, they do not parse), so it
// keeps its own predefined macros, and a conditional of the project's files (not the system's headers) that
// depends on one the build's compiler defines otherwise (`__clang__`, `__GNUC__`, `__cpp_consteval`), or
// asks a question no macro answers (`__has_builtin(__builtin_clear_padding)`, `__has_include(<quadmath.h>)`),
// fails where it is: the reading cannot tell what the build compiles there. A macro of the project's files
// whose definition names such a macro is one too.
void conditionalsTheCompilersSplit(const clang::Preprocessor& pp, const std::map<std::string, std::string>& build,
                                   const std::string& root, Reading& out) {
    const std::map<std::string, std::string> front = definedBy(pp.getPredefines());
    std::set<std::string> split;
    for (const auto& [name, definition] : front) {
        const auto theirs = build.find(name);
        if (theirs == build.end() || theirs->second != definition) {
            split.insert(name);
        }
    }
    for (const auto& [name, definition] : build) {
        if (front.count(name) == 0) {
            split.insert(name);
        }
    }
    struct Line {
        std::string path, text;
        int number;
    };
    std::vector<Line> conditionals, defines;
    static const std::regex directive(R"(^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef|define)\b(.*)$)");
    clang::SourceManager& sm = pp.getSourceManager();
    for (auto f = sm.fileinfo_begin(); f != sm.fileinfo_end(); ++f) {
        const std::string path = f->first->getName().str();
        if (path.rfind(root + "/", 0) != 0) {
            continue;
        }
        const llvm::Optional<llvm::MemoryBufferRef> text = sm.getMemoryBufferForFileOrNone(f->first);
        std::istringstream lines(text ? text->getBuffer().str() : std::string());
        int number = 0;
        std::smatch m;
        for (std::string line, more; std::getline(lines, line);) {
            const int at = ++number;
            while (!line.empty() && line.back() == '\\' && std::getline(lines, more)) {
                line.back() = ' ';
                line += more;
                ++number;
            }
            const size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] == '#' && std::regex_match(line, m, directive)) {
                (m[1] == "define" ? defines : conditionals).push_back({path.substr(root.size() + 1), m[2].str(), at});
            }
        }
    }
    static const std::regex identifier(R"([A-Za-z_][A-Za-z_0-9]*)");
    auto splitBy = [&](const std::string& text, size_t from) -> std::string {
        for (std::sregex_iterator i(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), identifier), end;
             i != end; ++i) {
            const std::string name = i->str();
            if (split.count(name) != 0 || name.rfind("__has_", 0) == 0 || name == "__is_identifier") {
                return name;
            }
        }
        return "";
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const Line& d : defines) {
            std::smatch name;
            if (std::regex_search(d.text, name, identifier) && split.count(name.str()) == 0 &&
                !splitBy(d.text, static_cast<size_t>(name.position() + name.length())).empty()) {
                grew = split.insert(name.str()).second || grew;
            }
        }
    }
    for (const Line& c : conditionals) {
        if (const std::string name = splitBy(c.text, 0); !name.empty()) {
            out.disagreements.push_back("cannot follow a conditional on `" + name + "` at " + c.path + ":" +
                                        std::to_string(c.number) +
                                        ", which clang's front end and the build's compiler answer apart; test a "
                                        "macro of the project's own, or one both define alike (`__cplusplus`)");
        }
    }
}
}  // namespace

namespace {

// One unit: its sources (the build's, else the folders' own and the given ones), then every header of the
// folders (where the unit reads them), so that a header no source includes is read too. An operation it
// declares and does not define is left in `undefined`.
Reading readUnit(const std::string& root, const std::vector<std::string>& folders, const std::vector<GivenFile>& given,
                 const BuildFlags& build) {
    namespace fs = std::filesystem;
    std::set<std::string> files;  // under root
    for (const std::string& folder : folders) {
        const fs::path dir = fs::path(root) / folder;
        for (const auto& entry : fs::exists(dir) ? fs::directory_iterator(dir) : fs::directory_iterator()) {
            if (entry.is_regular_file()) {
                files.insert(folder + "/" + entry.path().filename().string());
            }
        }
    }
    clang::tooling::FileContentMappings mapped;
    for (const GivenFile& g : given) {
        files.insert(g.path);
        mapped.emplace_back(root + "/" + g.path, g.text);
    }
    std::string unit;
    for (const std::string& source : build.sources) {
        unit += "#include \"" + source + "\"\n";
    }
    for (const bool sources : {true, false}) {
        for (const std::string& f : files) {
            const std::string ext = fs::path(f).extension().string();
            const bool source = ext == ".cpp" || ext == ".cc" || ext == ".cxx";
            const bool header = ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx" || ext == ".inc";
            if ((sources && source && build.sources.empty()) || (!sources && header && build.headers)) {
                unit += "#include \"" + root + "/" + f + "\"\n";
            }
        }
    }
    Reading out;
    std::vector<std::string> args = build.flags;
    args.insert(args.end(), {"-fparse-all-comments", "-Wno-everything"});
    reading::Errors errors(out.errors);
    const std::unique_ptr<clang::ASTUnit> ast = clang::tooling::buildASTFromCodeWithArgs(
        unit, args, root + "/lockwords_unit.cpp", "lockwords", std::make_shared<clang::PCHContainerOperations>(),
        clang::tooling::getClangStripDependencyFileAdjuster(), mapped, &errors);
    if (ast == nullptr) {
        out.errors.push_back("the front end did not run");
        return out;
    }
    std::vector<std::string> library = folders;
    if (!build.buildFolder.empty()) {
        const std::string folder = std::filesystem::path(build.buildFolder).lexically_normal().string();
        library.push_back(folder.rfind(root + "/", 0) == 0 ? folder.substr(root.size() + 1) : folder);
    }
    reading::Reader(ast->getASTContext(), root, library).readAll(out);
    conditionalsTheCompilersSplit(ast->getPreprocessor(), build.compilersMacros, root, out);
    return out;
}

}  // namespace

Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const BuildFlags& build) {
    Reading out = readUnit(root, folders, given, build);
    for (const auto& [name, line] : out.undefined) {
        out.disagreements.push_back(line);
    }
    out.undefined.clear();
    return out;
}

Reading readUnits(const std::string& root, const std::vector<std::string>& folders, const std::vector<GivenFile>& given,
                  const std::vector<BuildFlags>& units) {
    Reading all;
    std::set<std::string> said, defined;
    std::map<std::string, std::string> undefined;
    for (const BuildFlags& unit : units) {
        Reading one = readUnit(root, folders, given, unit);
        all.errors.insert(all.errors.end(), one.errors.begin(), one.errors.end());
        for (const Operation& o : one.operations) {
            if (defined.insert(o.name + "/" + std::to_string(o.parameters)).second) {
                all.operations.push_back(o);
            }
        }
        for (const std::string& line : one.disagreements) {
            if (said.insert(line).second) {
                all.disagreements.push_back(line);
            }
        }
        undefined.insert(one.undefined.begin(), one.undefined.end());
    }
    for (const auto& [name, line] : undefined) {
        if (defined.count(name) == 0) {
            all.disagreements.push_back(line);
        }
    }
    return all;
}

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

std::vector<BuildFlags> libraryUnits(const std::string& path) {
    std::string error;
    const auto database = clang::tooling::JSONCompilationDatabase::loadFromFile(
        path, error, clang::tooling::JSONCommandLineSyntax::AutoDetect);
    if (database == nullptr) {
        throw std::runtime_error("the build's compile database cannot be read: " + error);
    }
    // What a flag means to the reading is kept: definitions, include folders, the standard, the language's
    // options; the warnings, the output and the input are not. Entries with the same flags are one unit.
    std::vector<BuildFlags> units;
    std::map<std::vector<std::string>, size_t> byFlags;
    static const std::regex included(R"(^#include \"([^"]+)\"$)");
    for (const clang::tooling::CompileCommand& c : database->getAllCompileCommands()) {
        std::vector<std::string> flags;
        std::string output;
        for (size_t i = 1; i < c.CommandLine.size(); ++i) {
            const std::string& a = c.CommandLine[i];
            if (a == "-o" || a == "-MT" || a == "-MF" || a == "-MQ") {
                output = a == "-o" && i + 1 < c.CommandLine.size() ? c.CommandLine[i + 1] : output;
                ++i;
            } else if (a != "-c" && a != c.Filename && a.rfind("-W", 0) != 0 && a != "-MD" && a != "-MMD") {
                flags.push_back(a);
            }
        }
        if (output.find("CMakeFiles/kxmm.dir/") == std::string::npos) {
            continue;
        }
        const auto [at, fresh] = byFlags.try_emplace(flags, units.size());
        if (fresh) {
            units.push_back({flags, compilersMacros(c.CommandLine[0], flags), {}, false, c.Directory});
            units.back().flags.push_back("-resource-dir=" KXMM_CLANG_RESOURCES);
        }
        BuildFlags& unit = units[at->second];
        const std::filesystem::path file = std::filesystem::path(c.Directory) / c.Filename;
        if (file.filename().string().rfind("unity_", 0) != 0) {
            unit.sources.push_back(file.lexically_normal().string());
            continue;
        }
        // A unity batch: the sources it includes, in its order.
        std::istringstream lines(readWhole(file));
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_match(line, m, included)) {
                unit.sources.push_back(m[1].str());
            }
        }
    }
    if (units.empty()) {
        throw std::runtime_error("the build's compile database (" + path + ") has no entry of the library");
    }
    // The unit with the most sources (the batches') reads every header of the folders as well.
    std::stable_sort(units.begin(), units.end(),
                     [](const BuildFlags& a, const BuildFlags& b) { return a.sources.size() > b.sources.size(); });
    units.front().headers = true;
    return units;
}

BuildFlags buildFlags() {
    BuildFlags build = libraryUnits(KXMM_COMPILE_DATABASE).front();
    build.sources.clear();
    build.buildFolder.clear();
    return build;
}

const Reading& libraryAsBuilt() {
    static const Reading library = [] {
        try {
            return readUnits(KXMM_SOURCE_ROOT, libraryFolders(KXMM_SOURCE_ROOT), {},
                             libraryUnits(KXMM_COMPILE_DATABASE));
        } catch (const std::runtime_error& e) {
            Reading failed;
            failed.errors.push_back(e.what());
            return failed;
        }
    }();
    return library;
}

}  // namespace lockwords
