#include "session/KXMMGivenArrays.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct Giving {
    kxgiven::Kind kind;
    uint64_t ticket;
    int count;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, Giving> out;
    uint64_t lastTicket = 0;
};

// Built on first use without allocating, and never destroyed: an object built or destroyed during
// static initialisation or at exit still finds it.
Registry& registry() {
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* const r = new (storage) Registry;
    return *r;
}

// The record of the giving of `ticket`, or the end when that giving is not out; under the mutex.
std::unordered_map<const void*, Giving>::iterator findGiving(Registry& r, const void* items, uint64_t ticket) {
    const auto it = r.out.find(items);
    return it != r.out.end() && it->second.ticket == ticket ? it : r.out.end();
}

}  // namespace

namespace kxgiven {

uint64_t record(Kind kind, const void* items, int count) noexcept {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const uint64_t ticket = r.lastTicket + 1;
    try {
        // A live array's address is recorded once; a record left under it can only be that of an array
        // released without coming back here, and is replaced.
        r.out.insert_or_assign(items, Giving{kind, ticket, count});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    r.lastTicket = ticket;
    return ticket;
}

bool takeBack(Kind kind, const void* items, int& count) noexcept {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.out.find(items);
    if (it == r.out.end() || it->second.kind != kind) {
        return false;
    }
    count = it->second.count;
    r.out.erase(it);
    return true;
}

bool takeBackGiving(const void* items, uint64_t ticket) noexcept {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = findGiving(r, items, ticket);
    if (it == r.out.end()) {
        return false;
    }
    r.out.erase(it);
    return true;
}

bool isOut(const void* items, uint64_t ticket) noexcept {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return findGiving(r, items, ticket) != r.out.end();
}

}  // namespace kxgiven
