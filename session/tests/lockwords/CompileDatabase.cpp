// The compile database and the front end: the unit the reading reads (the library's sources, then every
// header), the flags the build compiles the library with, and the front end's own errors.

#include <clang/Tooling/JSONCompilationDatabase.h>
#include <clang/Tooling/Tooling.h>

#include <filesystem>
#include <fstream>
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
}  // namespace

Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const std::vector<std::string>& flags) {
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
    // Sources first, in the build's order, then every header, so that a header no source includes is read too.
    std::string unit;
    for (const bool sources : {true, false}) {
        for (const std::string& f : files) {
            const std::string ext = fs::path(f).extension().string();
            const bool source = ext == ".cpp" || ext == ".cc" || ext == ".cxx";
            const bool header = ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx" || ext == ".inc";
            if ((sources && source) || (!sources && header)) {
                unit += "#include \"" + root + "/" + f + "\"\n";
            }
        }
    }
    Reading out;
    std::vector<std::string> args = flags;
    args.insert(args.end(), {"-fparse-all-comments", "-Wno-everything"});
    reading::Errors errors(out.errors);
    const std::unique_ptr<clang::ASTUnit> ast = clang::tooling::buildASTFromCodeWithArgs(
        unit, args, root + "/lockwords_unit.cpp", "lockwords", std::make_shared<clang::PCHContainerOperations>(),
        clang::tooling::getClangStripDependencyFileAdjuster(), mapped, &errors);
    if (ast == nullptr) {
        out.errors.push_back("the front end did not run");
        return out;
    }
    reading::Reader(ast->getASTContext(), root, folders).readAll(out);
    return out;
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

std::vector<std::string> buildFlags() {
    std::string error;
    const auto database = clang::tooling::JSONCompilationDatabase::loadFromFile(
        KXMM_COMPILE_DATABASE, error, clang::tooling::JSONCommandLineSyntax::AutoDetect);
    if (database == nullptr) {
        throw std::runtime_error("the build's compile database cannot be read: " + error);
    }
    // The library's entries (its unity batches, or its sources); they share the target's flags. What a flag
    // means to the reading is kept: definitions, include folders, the standard, the language's options; the
    // warnings, the output and the input are not.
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
        flags.push_back("-resource-dir=" KXMM_CLANG_RESOURCES);
        return flags;
    }
    throw std::runtime_error("the build's compile database (" KXMM_COMPILE_DATABASE ") has no entry of the library");
}

const Reading& libraryAsBuilt() {
    static const Reading library = [] {
        try {
            return readFolders(KXMM_SOURCE_ROOT, libraryFolders(KXMM_SOURCE_ROOT), {}, buildFlags());
        } catch (const std::runtime_error& e) {
            Reading failed;
            failed.errors.push_back(e.what());
            return failed;
        }
    }();
    return library;
}

}  // namespace lockwords
