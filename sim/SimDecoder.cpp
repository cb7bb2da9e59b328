/*
 * Keeps the heap blocks of a simulated reply as a tree that mirrors where their pointers are
 * stored. Each new block goes through attach(), which files it under the record or under the block
 * that holds its slot, by offset. release() then walks the tree from the record down, so the
 * record must still be there when it runs.
 */
#include "sim/SimDecoder.h"

#include <cstring>

namespace kxsim {

SimDecoder::~SimDecoder() = default;

char* SimDecoder::text(char** slot, const char* value) {
    if (value == nullptr) {
        *slot = nullptr;
        return nullptr;
    }
    size_t n = std::strlen(value) + 1;
    char* p = new char[n];
    std::memcpy(p, value, n);
    attach(reinterpret_cast<void**>(slot), p, n, [](void* q) { delete[] static_cast<char*>(q); });
    *slot = p;
    return p;
}

SimDecoder::Allocation* SimDecoder::owner(const void* address) const {
    const char* a = static_cast<const char*>(address);
    // With blocks at 100 (size 16) and 200, address 110 finds 200 first, steps back to 100 and
    // matches, as 110 < 116; address 116 belongs to none.
    auto it = m_byStart.upper_bound(a);
    if (it == m_byStart.begin()) {
        return nullptr;
    }
    --it;
    return a < it->first + it->second->size ? it->second : nullptr;
}

void SimDecoder::attach(void** slot, void* ptr, size_t size, std::function<void(void*)> free) {
    auto alloc = std::make_unique<Allocation>();
    alloc->ptr = ptr;
    alloc->size = size;
    alloc->free = std::move(free);
    m_byStart[static_cast<const char*>(ptr)] = alloc.get();
    const char* s = reinterpret_cast<const char*>(slot);
    if (s >= m_record && s < m_record + m_size) {
        m_top.emplace_back(static_cast<size_t>(s - m_record), std::move(alloc));
        return;
    }
    if (Allocation* node = owner(slot)) {
        node->children.emplace_back(static_cast<size_t>(s - static_cast<const char*>(node->ptr)), std::move(alloc));
        return;
    }
    // Stored outside the record: nothing can find it again, so it is freed with the record.
    m_top.emplace_back(SIZE_MAX, std::move(alloc));
}

void SimDecoder::freeTree(Allocation& a) {
    for (auto& [offset, child] : a.children) {
        void** slot = reinterpret_cast<void**>(static_cast<char*>(a.ptr) + offset);
        // Children go before their parent because their slots lie in the parent's memory. A slot
        // that no longer holds the child's pointer leaves that child and all below it alone.
        if (*slot == child->ptr) {
            freeTree(*child);
            *slot = nullptr;
        }
    }
    a.free(a.ptr);
    a.ptr = nullptr;
}

void SimDecoder::release() {
    for (auto& [offset, alloc] : m_top) {
        // SIZE_MAX marks a block without a known slot, so there is no pointer to compare or null.
        if (offset == SIZE_MAX) {
            freeTree(*alloc);
            continue;
        }
        void** slot = reinterpret_cast<void**>(m_record + offset);
        if (*slot == alloc->ptr) {
            freeTree(*alloc);
            *slot = nullptr;
        }
    }
    m_top.clear();
    m_byStart.clear();
}

}  // namespace kxsim
