#pragma once
// Record buffer handed to the transport. An API operation wraps its own request and response records
// as external buffers: the buffer refers to them, never copies or owns them, so buffers can travel by
// value and the decoded response still lands in the caller's record.

#include <cstdint>
#include <cstring>
#include <new>

template <class T>
class CAutoMemory {
public:
    CAutoMemory() = default;
    CAutoMemory(const CAutoMemory& other) : m_allocSize(0), m_buf(nullptr), m_dataSize(0), m_owns(true) {
        *this = other;
    }
    CAutoMemory& operator=(const CAutoMemory& other) {
        if (this == &other) {
            return *this;
        }
        Release();
        m_owns = true;
        if (other.m_dataSize == 0 || other.m_buf == nullptr) {
            return *this;
        }
        m_buf = new (std::nothrow) T[other.m_dataSize];
        if (m_buf == nullptr) {
            return *this;
        }
        m_allocSize = m_dataSize = other.m_dataSize;
        std::memcpy(m_buf, other.m_buf, other.m_dataSize * sizeof(T));
        return *this;
    }
    ~CAutoMemory() {
        if (m_owns) {
            Release();
        }
    }
    void Release() {
        delete[] m_buf;
        m_buf = nullptr;
        m_allocSize = 0;
        m_dataSize = 0;
    }
    T* get() const { return m_buf; }
    uint64_t size() const { return m_dataSize; }

private:
    uint64_t m_allocSize = 0;
    T* m_buf = nullptr;
    uint64_t m_dataSize = 0;
    bool m_owns = true;
};

class kxsDatabuf_v2 {
public:
    kxsDatabuf_v2() = default;
    kxsDatabuf_v2(const kxsDatabuf_v2& other) = default;
    kxsDatabuf_v2& operator=(const kxsDatabuf_v2& other) = default;
    ~kxsDatabuf_v2() = default;

    void setExternalBuffer(char* record, unsigned long size) {
        m_external = record;
        m_externalLen = size;
    }
    char* getDataBuffer() const { return m_external ? m_external : m_owned.get(); }
    unsigned long getValidLen() const {
        return m_external ? m_externalLen : static_cast<unsigned long>(m_owned.size());
    }

private:
    CAutoMemory<char> m_owned;
    char* m_external = nullptr;
    unsigned long m_externalLen = 0;
};

// Filled by the transport's XDR receive; the third word is the sender's subsystem id.
struct kxsHostProtocolHeader {
    uint64_t words[6];
    kxsHostProtocolHeader() : words{0, 0, 0, 0, 0, 0} {}
    uint64_t subsystemId() const { return words[2]; }
};

struct kxsStatus {
    int code = 0;
};
