#pragma once
// A test that misuses an operation on purpose (calls a reply without the lock its words say its caller
// took, to show what then happens) says so, for the scope of the misuse:
//
//   const kxwitness::OnPurpose marker("the reply called without the lock, to show it releases nothing");
//
// While one lives, in any thread, the lock witness (sim/witness/, the sanitizer configuration of the test
// command) reports nothing of what the calls do against their words; everywhere else it does nothing.

#include <atomic>

namespace kxwitness {

// Markers alive in the process.
inline std::atomic<int> onPurposeMarkers{0};

class [[nodiscard]] OnPurpose {
public:
    explicit OnPurpose(const char* why) : m_why(why) { onPurposeMarkers.fetch_add(1); }
    ~OnPurpose() { onPurposeMarkers.fetch_sub(1); }
    OnPurpose(const OnPurpose&) = delete;
    OnPurpose& operator=(const OnPurpose&) = delete;

    const char* why() const { return m_why; }

private:
    const char* m_why;
};

}  // namespace kxwitness
