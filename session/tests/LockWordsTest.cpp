// The words above each public operation of the object folders tell a caller what it does with the
// session lock: "takes the session lock" (called without holding it: the lock is not recursive),
// "releases the session lock its caller took" (called holding it, not released again), or neither
// (called holding it where threads share the session). These tests keep the words true to the code.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "session/tests/LockWords.h"

namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The library as it is: the session's shapes (read for what they do with the lock and for their
// defaults) and every source of the object folders.
lockwords::Analysis analysisOfTheLibrary() {
    const std::filesystem::path root = KXMM_SOURCE_ROOT;
    lockwords::Analysis analysis;
    for (const char* folder :
         {"session", "config", "drives", "media", "reserve", "libraries", "disk", "devices", "dedup", "snap"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            analysis.add(std::string(folder) + "/" + f.filename().string(), readWhole(f));
        }
    }
    analysis.parse();
    return analysis;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

TEST(LockWordsTest, EveryOperationsWordsSayWhatItDoesWithTheSessionLock) {
    lockwords::Analysis analysis = analysisOfTheLibrary();
    // The reading found the operations: a broken reading would pass with nothing to check.
    size_t takes = 0;
    size_t releases = 0;
    for (const lockwords::Declaration& d : analysis.declarations()) {
        if (lockwords::isShape(d.path) || d.deletedOrDefaulted) {
            continue;
        }
        bool found = false;
        const lockwords::LockUse use = analysis.useOf(d, found);
        takes += use.takes ? 1 : 0;
        releases += use.releases ? 1 : 0;
    }
    EXPECT_GT(takes, 100u);
    EXPECT_GT(releases, 0u);
    const std::vector<std::string> wrong = analysis.disagreements();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " declarations disagree with their code:\n" << joined(wrong);
}

// The reading itself, on small sources written as the library writes its operations: each row is one
// operation and the words above it; `wrong` is whether the test must refuse it.
TEST(LockWordsTest, TheReadingFollowsEachShapeAndTheCallsBetweenOperations) {
    // Shapes as the session declares them (their defaults are read from here).
    const std::string session = R"(
enum class SessionLock { None, Take, ReleaseOnly };
struct ExchangeOptions {
    SessionLock lock = SessionLock::None;
    bool shortCut = false;
};
inline constexpr ExchangeOptions kStandard{};
inline constexpr ExchangeOptions kLocked{.lock = SessionLock::Take};
inline constexpr ExchangeOptions kShortCut{.shortCut = true};
template <class Req, class Resp>
class KXMMExchange {
public:
    KXMMExchange(KXMMbase& api, MMMessage<Req> q, MMMessage<Resp> r, ExchangeOptions options = kStandard) {}
    int run() { return 0; }
};
template <class Rec>
class KXMMOneWay {
public:
    KXMMOneWay(KXMMbase& api, MMMessage<Rec> type, SessionLock lock = SessionLock::Take) {}
    int send() { return 0; }
};
[[nodiscard]] int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);
)";
    const std::string sessionSource = R"(
int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock) {
    const KXMMSessionLock held(api.getMLMMsgInstance(), lock);
    return api.getMLMMsgInstance()->send(message);
}
)";
    struct Row {
        const char* operation;  // the body of T::op()
        const char* words;      // the comment above its declaration
        bool wrong;
    };
    const Row rows[] = {
        {"KXMMExchange ex(*this, A, B); return ex.run();", "", false},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();", "", true},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();", "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B, kStandard.locked()); return ex.run();", "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();",
         "Takes the session lock, except on a central server.", false},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();",
         "Takes the session lock, except on a central server.", true},
        {"KXMMOneWay ow(*this, N); return ow.send();", "", true},
        {"KXMMOneWay ow(*this, N); return ow.send();", "Takes the session lock.", false},
        {"KXMMOneWay ow(*this, N, SessionLock::None); return ow.send();", "", false},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();", "", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();",
         "Releases the session lock its caller took.", false},
        {"return xmlSend(*this, m);", "", true},
        {"return xmlSend(*this, m, SessionLock::None);", "", false},
        {"KXMMSessionLock lock(*this); return 0;", "", true},
        {"KXMMSessionLock lock(*this); return 0;", "Takes the session lock.", false},
        // Through the calls: another operation of the class, and a helper that passes the lock on.
        {"return other();", "", true},
        {"return other();", "Takes the session lock.", false},
        {"return viaHelper(*this, SessionLock::Take);", "", true},
        {"return viaHelper(*this, SessionLock::None);", "", false},
        {"return viaHelper(*this, SessionLock::ReleaseOnly);", "Releases the session lock its caller took.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.operation) + " | " + row.words);
        lockwords::Analysis analysis;
        analysis.add("session/Shapes.h", session);
        analysis.add("session/Shapes.cpp", sessionSource);
        analysis.add("area/T.h", std::string("class T : public KXMMbase {\npublic:\n    // What it does.\n") +
                                     (*row.words ? "    // " + std::string(row.words) + "\n" : "") +
                                     "    int op();\n    // Takes the session lock.\n    int other();\n};\n");
        analysis.add(
            "area/T.cpp",
            std::string("namespace {\nint viaHelper(KXMMbase& api, SessionLock lock) {\n"
                        "    KXMMOneWay ow(api, N, lock);\n    return ow.send();\n}\n}  // namespace\n"
                        "int T::other() {\n    KXMMExchange ex(*this, A, B, kLocked);\n    return ex.run();\n}\n"
                        "int T::op() {\n    ") +
                row.operation + "\n}\n");
        analysis.parse();
        const std::vector<std::string> wrong = analysis.disagreements();
        EXPECT_EQ(!wrong.empty(), row.wrong) << joined(wrong);
    }
}

}  // namespace
