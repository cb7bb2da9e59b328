#pragma once
// A moment on the clock, in whole seconds from a fixed origin.

class MDTime {
public:
    MDTime() = default;
    // Takes the present moment.
    void init();
    // The moment taken by init(), as whole seconds from the origin.
    long long getSecondsSince() const { return m_seconds; }

private:
    long long m_seconds = 0;
};
