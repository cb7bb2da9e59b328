#pragma once
// Heap fields of a simulated reply, allocated the way the transport's decoder does (array new, the
// allocator the library's own deletes use) and remembered by where they were stored, so that releasing
// the received record frees what is still attached and skips what the library took over (nulled).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kxsim {

class SimDecoder {
public:
    SimDecoder(char* record, size_t size) : m_record(record), m_size(size) {}
    ~SimDecoder();
    SimDecoder(const SimDecoder&) = delete;
    SimDecoder& operator=(const SimDecoder&) = delete;

    // A heap copy of the text stored into *slot (slot inside the record or inside an array allocated
    // here). A null text stores null.
    char* text(char** slot, const char* value);
    char* text(char** slot, const std::string& value) { return text(slot, value.c_str()); }

    // A zeroed array of n entries stored into *slot.
    template <class T>
    T* array(T** slot, size_t n) {
        T* p = new T[n]();
        attach(reinterpret_cast<void**>(slot), p, n * sizeof(T), [](void* q) { delete[] static_cast<T*>(q); });
        *slot = p;
        return p;
    }

    // Frees every allocation still attached where it was stored, nulling the pointers.
    void release();
    char* record() const { return m_record; }

private:
    struct Allocation {
        void* ptr = nullptr;
        size_t size = 0;
        std::function<void(void*)> free;
        std::vector<std::pair<size_t, std::unique_ptr<Allocation>>> children;
    };
    void attach(void** slot, void* ptr, size_t size, std::function<void(void*)> free);
    // The allocation whose block holds this address, or null.
    Allocation* owner(const void* address) const;
    static void freeTree(Allocation& a);

    char* m_record;
    size_t m_size;
    std::vector<std::pair<size_t, std::unique_ptr<Allocation>>> m_top;
    // Every allocation by the start of its block, so that a slot finds its owner in logarithmic time
    // however many entries a reply's nested lists hold.
    std::map<const char*, Allocation*> m_byStart;
};

}  // namespace kxsim
