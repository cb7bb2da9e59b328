#pragma once
// The counted lists of replies and the arrays an object keeps for its caller, written once:
//
//   listCount          the number of entries a received counted list really holds (session/MMHeaders.h)
//   newListArray       a new zero-filled array (array new) for a list's entries
//   copyListOut        a new caller-owned array (array new) copied entry by entry
//   copyListIn         a request's own copy of the caller's entries (array new), held until it is sent,
//                      and (given the request's MMList) the request's counted list written over it
//   pointList          a counted list of a record to send over an array someone else keeps
//   copyListAnswer     a received counted list into a new caller-owned array
//   appendList         a received counted list appended to a caller's std::vector or std::list, each
//                      entry converted; the container unchanged when memory runs out
//   appendEntry        one entry appended to a std::list or std::vector; memory running out gives false
//   buildWithoutThrowing  a caller's container filled with no allocation failure leaving the library
//   takeListAnswer     the same around the response-header check: the caller receives the array only
//                      when the whole call succeeds, and a failed check frees only this call's array
//   ListCopy           what a copy does beyond each entry, said by name: the entries' release, the
//                      empty-list rule
//   KXMMHeldArray<T>   an array the object holds, loads, and lends or hands to its caller
//
// A counted list is {uint32 count, pointer}. The count is read as a signed 32-bit value: 0 or less
// (a count of 2^31 or more included), or a null array, is an empty list, so no allocation is ever
// sized by a count the record does not carry.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "session/KXMMExchange.h"
#include "session/KXMMGivenArrays.h"
#include "session/KXMMbase.h"
#include "session/MMHeaders.h"

// Points a counted list of a record to send at `count` entries of an array that someone else keeps
// (the caller, the object, or an owner of the operation): empty for a null array or a count of 0 or less.
template <class T, std::integral Count>
void pointList(MMList<T>& list, T* items, Count count) {
    const bool any = items != nullptr && count > 0;
    list = {any ? static_cast<uint32_t>(count) : 0u, any ? items : nullptr};
}

// The first `stated` entries of a received list, for an answer that states its number of entries apart:
// no more than the list holds, none for a stated number of 0 or less.
template <class T>
[[nodiscard]] MMList<T> firstEntries(const MMList<T>& list, int32_t stated) {
    return {static_cast<uint32_t>(std::clamp(stated, 0, listCount(list))), list.items};
}

// What an empty list gives the caller.
enum class EmptyList {
    Null,         // no array
    Array,        // an array of no entries (for callers that expect an array whatever the count)
    KeepCallers,  // nothing: the caller's pointer is left as it was (written only for one or more entries)
    Fails,        // a failure (false, nothing reported): no array, for operations whose answer must list something
};

// What a copy of a list does beyond copying each entry, said by name at the call, in this order
// ({.release = releaseNames, .empty = EmptyList::Array}); a field left out is the plain rule.
template <class T>
struct ListCopy {
    // Releases what the first `count` entries own, before their array is deleted after a failed copy;
    // null for entries that own nothing.
    void (*release)(T* entries, int count) = nullptr;
    EmptyList empty = EmptyList::Null;
};

// A new zero-filled array (array new) for `count` entries of a list (an array of no entries for a
// count of 0 or less); null after a failed allocation, reported on the object as `noMemory` says.
template <class T, std::integral Count>
[[nodiscard]] T* newListArray(KXMMbase& api, Count count, NoMemory noMemory) {
    T* list = new (std::nothrow) T[count > 0 ? static_cast<size_t>(count) : 0]();
    if (list == nullptr) {
        api.reportNoMemory(noMemory);
    }
    return list;
}

namespace kxmm_detail {
// Runs `step`: true when memory ran out in it (std::bad_alloc, or the std::length_error of an absurd
// count, the same failure). Any other exception is not this library's to hide, and goes on.
template <class Step>
[[nodiscard]] bool ranOutOfMemory(Step&& step) {
    try {
        step();
        return false;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return true;
}

// Releases what the entries own, then the array (array new); nothing for a null array.
template <class T>
void deleteList(T* list, int count, void (*release)(T*, int)) {
    if (list != nullptr) {
        if (release != nullptr) {
            release(list, count);
        }
        delete[] list;
    }
}

// Copies `count` entries (1 or more, or 0 for an empty array) into a new array; null after a failure.
template <class Dst, class Src, class Copy>
[[nodiscard]] Dst* buildList(KXMMbase& api, const Src* source, int32_t count, Copy& copyEntry, NoMemory noMemory,
                             void (*release)(Dst*, int)) {
    Dst* list = newListArray<Dst>(api, count, noMemory);
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        if (!succeeded(copyEntry, list[i], source[i])) {
            deleteList(list, static_cast<int>(count), release);
            return nullptr;
        }
    }
    return list;
}
}  // namespace kxmm_detail

// Copies `count` entries into a new caller-owned array (array new); a count of 0 or less, or a null
// source, is an empty list, which gives what `how.empty` says (EmptyList::Fails: false). False after an
// allocation failure (reported on the object as `noMemory` says). copyEntry(Dst&, const Src&) returns nothing, or false
// when it could not copy an entry (it reported why); the entries built so far are then released with
// `how.release` and the array deleted. After a failure `out` is null; with EmptyList::KeepCallers it is
// written only with a complete copy of one or more entries.
template <class Dst, class Src, std::signed_integral Count, class Copy>
requires(sizeof(Count) <= sizeof(int32_t))
    [[nodiscard]] bool copyListOut(KXMMbase& api, const Src* source, Count count, Dst*& out, Copy copyEntry,
                                   NoMemory noMemory, ListCopy<Dst> how = {}) {
    const int32_t n = source != nullptr && count > 0 ? static_cast<int32_t>(count) : 0;
    if (how.empty != EmptyList::KeepCallers) {
        out = nullptr;
    }
    if (n == 0 && how.empty != EmptyList::Array) {
        return how.empty != EmptyList::Fails;
    }
    Dst* list = kxmm_detail::buildList<Dst>(api, source, n, copyEntry, noMemory, how.release);
    if (list == nullptr) {
        return false;
    }
    out = list;
    return true;
}

// The same for the entries of a received counted list (see listCount).
template <class Dst, class Src, class Copy>
[[nodiscard]] bool copyListOut(KXMMbase& api, const MMList<Src>& list, Dst*& out, Copy copyEntry, NoMemory noMemory,
                               ListCopy<Dst> how = {}) {
    return copyListOut(api, list.items, listCount(list), out, copyEntry, noMemory, how);
}

// Copies an entry whole, by assignment.
struct CopyWholeEntry {
    template <class Dst, class Src>
    void operator()(Dst& d, const Src& s) const {
        d = s;
    }
};

// A request's own copy of the caller's entries: a new array (array new) of copyEntry(Dst&, const Src&)
// over them, held by `owner` until the request is done; null for no entries. False after a failed
// allocation, reported on the object as `noMemory` says, or when copyEntry returned false (it reported
// why; `owner` is then null).
template <class Dst, std::ranges::sized_range Entries, class Copy = CopyWholeEntry>
[[nodiscard]] bool copyListIn(KXMMbase& api, const Entries& entries, std::unique_ptr<Dst[]>& owner, NoMemory noMemory,
                              Copy copyEntry = {}) {
    owner.reset();
    const size_t count = std::ranges::size(entries);
    if (count == 0) {
        return true;
    }
    owner.reset(newListArray<Dst>(api, count, noMemory));
    if (!owner) {
        return false;
    }
    Dst* to = owner.get();
    for (const auto& entry : entries) {
        if (!kxmm_detail::succeeded(copyEntry, *to++, entry)) {
            owner.reset();
            return false;
        }
    }
    return true;
}

// The same for `count` entries at `source`: none when the source is null or the count 0 or less.
template <class Dst, class Src, class Copy = CopyWholeEntry>
[[nodiscard]] bool copyListIn(KXMMbase& api, const Src* source, int count, std::unique_ptr<Dst[]>& owner,
                              NoMemory noMemory, Copy copyEntry = {}) {
    const size_t n = source != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
    return copyListIn(api, std::span<const Src>(source, n), owner, noMemory, copyEntry);
}

// The same, writing the request's counted list too: `list` carries the copy (count and array), and is
// empty for no entries and after a failure.
template <class Dst, std::ranges::sized_range Entries, class Copy = CopyWholeEntry>
[[nodiscard]] bool copyListIn(KXMMbase& api, const Entries& entries, std::unique_ptr<Dst[]>& owner, MMList<Dst>& list,
                              NoMemory noMemory, Copy copyEntry = {}) {
    list = {0, nullptr};
    if (!copyListIn(api, entries, owner, noMemory, copyEntry)) {
        return false;
    }
    pointList(list, owner.get(), std::ranges::size(entries));
    return true;
}

// The same for `count` entries at `source` (none when the source is null or the count 0 or less).
template <class Dst, class Src, class Copy = CopyWholeEntry>
[[nodiscard]] bool copyListIn(KXMMbase& api, const Src* source, int count, std::unique_ptr<Dst[]>& owner,
                              MMList<Dst>& list, NoMemory noMemory, Copy copyEntry = {}) {
    const size_t n = source != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
    return copyListIn(api, std::span<const Src>(source, n), owner, list, noMemory, copyEntry);
}

// Copies a received counted list into a new caller-owned array: `out` and `count` receive the array
// and its number of entries. EmptyList::Null: null and 0 for an empty list, and after a failure.
// EmptyList::KeepCallers: nothing is written after a failure; otherwise the count is written, and the
// pointer only for one or more entries. EmptyList::Fails: an empty list is a failure (null and 0). False after a failed
// allocation (reported as `noMemory` says) or entry copy.
template <class Dst, class Src, class Copy>
[[nodiscard]] bool copyListAnswer(KXMMbase& api, const MMList<Src>& answer, Dst*& out, int& count, Copy copyEntry,
                                  NoMemory noMemory, ListCopy<Dst> how = {}) {
    const int32_t n = listCount(answer);
    if (how.empty != EmptyList::KeepCallers) {
        count = 0;
    }
    if (!copyListOut(api, answer, out, copyEntry, noMemory, how)) {
        return false;
    }
    count = (how.empty == EmptyList::Null && out == nullptr) ? 0 : n;
    return true;
}

// The same into a counted list of the caller's record, whose count and array are written together
// (EmptyList::Null or EmptyList::Array).
template <class Dst, class Src, class Copy>
[[nodiscard]] bool copyListAnswer(KXMMbase& api, const MMList<Src>& answer, MMList<Dst>& out, Copy copyEntry,
                                  NoMemory noMemory, ListCopy<Dst> how = {}) {
    int count = 0;
    const bool copied = copyListAnswer(api, answer, out.items, count, copyEntry, noMemory, how);
    out.count = static_cast<uint32_t>(count);
    return copied;
}

// Appends one entry per entry of a received counted list to the caller's container (a std::vector or std::list), in
// order: convert(const Src&) gives each new entry, or CopyWholeEntry assigns the received one to an entry built by
// default (a plain record, or a wrapper that takes its record by assignment). False when memory ran out: the container
// then holds exactly what it held before, and the caller reports the failure as its operation does.
template <class Container, class Src, class Convert = CopyWholeEntry>
[[nodiscard]] bool appendList(Container& out, const MMList<Src>& list, Convert convert = {}) {
    const int32_t n = listCount(list);
    const size_t before = out.size();
    if (kxmm_detail::ranOutOfMemory([&] {
            if constexpr (requires { out.reserve(before); }) {
                out.reserve(before + static_cast<size_t>(n));
            }
            for (int32_t i = 0; i < n; ++i) {
                if constexpr (std::is_same_v<Convert, CopyWholeEntry>) {
                    convert(out.emplace_back(), list.items[i]);
                } else {
                    out.push_back(convert(list.items[i]));
                }
            }
        })) {
        while (out.size() > before) {
            out.pop_back();
        }
        return false;
    }
    return true;
}

// The same, reporting a failed allocation on the object as `noMemory` says.
template <class Container, class Src, class Convert = CopyWholeEntry>
[[nodiscard]] bool appendList(KXMMbase& api, Container& out, const MMList<Src>& list, NoMemory noMemory,
                              Convert convert = {}) {
    if (!appendList(out, list, convert)) {
        api.reportNoMemory(noMemory);
        return false;
    }
    return true;
}

// Appends one entry to a std::list or std::vector; false when memory ran out, the container then
// unchanged (the caller reports it as its operation does).
template <class Container, class Entry>
[[nodiscard]] bool appendEntry(Container& out, Entry&& entry) {
    return !kxmm_detail::ranOutOfMemory([&] { out.push_back(std::forward<Entry>(entry)); });
}

// Runs `build` (which fills a caller's std::list, std::vector or map, whose allocations throw) so that
// no allocation failure leaves the library: it is reported as `noMemory` says, and gives false.
// `build` returns nothing, or false when it failed in its own way (having reported why). What it added
// before memory ran out stays where it put it; a caller that must not keep a part builds a local
// container and moves it into place last.
template <class Build>
[[nodiscard]] bool buildWithoutThrowing(KXMMbase& api, NoMemory noMemory, Build&& build) {
    bool built = false;  // stays false when memory runs out
    if (kxmm_detail::ranOutOfMemory([&] { built = kxmm_detail::succeeded(build); })) {
        api.reportNoMemory(noMemory);
    }
    return built;
}

// Takes the counted list of a successfully exchanged answer into a new caller-owned array, then checks
// the response header. The caller's `list` and `count` are written only when the whole call succeeds
// (as copyListAnswer writes them); a failed copy or check frees only this call's array; a failed
// allocation is reported as `noMemory` says. 0 or -1. An operation whose header is checked before the
// copy runs ex.run(), then copyListAnswer.
template <class Req, class Resp, class Src, class Dst, class Copy>
[[nodiscard]] int takeListAnswer(KXMMbase& api, KXMMExchange<Req, Resp>& ex, const MMList<Src>& answer, Dst*& list,
                                 int& count, Copy copyEntry, NoMemory noMemory, ListCopy<Dst> how = {}) {
    Dst* built = nullptr;
    int n = 0;
    if (!copyListAnswer(api, answer, built, n, copyEntry, noMemory, how)) {
        return -1;
    }
    if (ex.checkHeader() != 0) {
        kxmm_detail::deleteList(built, n, how.release);
        return -1;
    }
    if (built != nullptr || how.empty != EmptyList::KeepCallers) {
        list = built;
    }
    count = n;
    return 0;
}

// Who owns an array that the object has handed to its caller.
enum class HeldOwnership {
    GivenToCaller,  // the caller: it may come back through any holder of such arrays, and is released
                    // once, by whoever takes it back first (the giver's clear() included)
    LentToCaller,   // still the object: kept (retired) when a reload replaces it, until the caller
                    // hands it back or the object releases everything it lent
};

namespace kxmm_detail {
// The element type a given array is recorded under, with its release.
template <class T>
inline constexpr char heldKind = 0;
}  // namespace kxmm_detail

// An array (array new) that an object holds for its caller, with its number of entries and whether it
// is loaded: the object loads it from an answer (copyAnswer, takeAnswer), hands it out (loading it
// first when it is not loaded), takes it back, and unloads it. Destruction releases what the object
// still owns: an array given to the caller stays the caller's.
//
// A given array is recorded as out (session/KXMMGivenArrays.h) when it is handed out, and released
// exactly once: by the holder it comes back through first, or by its giver's clear() if it has not come
// back by then. It is recorded by what it is (its element type and release), so it comes back through
// any holder of such arrays, whichever class holds it (two classes hand out one kind of list); a
// pointer never given, back already, or of another kind, releases nothing. A giver whose array came back through
// another object forgets it (it no longer counts as loaded). A lent array that the object no longer holds is remembered
// (retired) until it is handed back, so that only the object's own lent arrays are released on the caller's word; the
// room to retire it is taken when it is lent, so that a reload never has to allocate to remember it.
template <class T>
class KXMMHeldArray {
public:
    // `release` releases what the entries own before an array is deleted (as ListCopy::release).
    explicit KXMMHeldArray(HeldOwnership ownership, void (*release)(T*, int) = nullptr)
        : m_ownership(ownership), m_release(release) {}
    ~KXMMHeldArray() {
        if (given()) {
            drop();
        } else {
            clear();
        }
    }
    KXMMHeldArray(const KXMMHeldArray&) = delete;
    KXMMHeldArray& operator=(const KXMMHeldArray&) = delete;

    [[nodiscard]] T* items() const { return takenBackElsewhere() ? nullptr : m_items; }
    [[nodiscard]] int count() const { return takenBackElsewhere() ? 0 : m_count; }
    [[nodiscard]] bool loaded() const { return m_loaded && !takenBackElsewhere(); }

    // Holds a new array (null for none) in place of the present one, which is dropped.
    void replace(T* items, int count) {
        drop();
        m_items = items;
        m_count = items != nullptr ? count : 0;
    }

    // A received list copied (as copyListAnswer, an empty one giving none) becomes the held array, in
    // place of the present one, which is dropped; it counts as loaded. After a failed copy (reported as
    // `noMemory` says) the object holds none: false.
    template <class Src, class Copy>
    [[nodiscard]] bool copyAnswer(KXMMbase& api, const MMList<Src>& answer, Copy copyEntry, NoMemory noMemory) {
        T* items = nullptr;
        int count = 0;
        const bool copied = copyListAnswer(api, answer, items, count, copyEntry, noMemory, {.release = m_release});
        replace(items, count);
        m_loaded = copied;
        return copied;
    }

    // The same around the response-header check, after a successful ex.exchange(): 0, or -1 with the
    // object holding none after a failed copy or check.
    template <class Req, class Resp, class Src, class Copy>
    [[nodiscard]] int takeAnswer(KXMMbase& api, KXMMExchange<Req, Resp>& ex, const MMList<Src>& answer, Copy copyEntry,
                                 NoMemory noMemory) {
        if (copyAnswer(api, answer, copyEntry, noMemory) && ex.checkHeader() == 0) {
            return 0;
        }
        drop();
        return -1;
    }

    // The object stops holding its array and counts as not loaded. One that no caller has been given
    // is released, since nobody else could; a given one is the caller's from now on, a lent one is
    // kept (retired, in the room taken when it was lent) until the caller hands it back or clear().
    void drop() {
        if (!m_handedOut) {
            free(m_items, m_count);
        } else if (!given()) {
            m_retired.emplace_back(m_items, m_count);  // within the reserved capacity: cannot throw
        }
        forget();
    }

    // The array for the caller: `list` and `count` receive it (null and 0 when none is held). Before
    // anything is handed out, a given array is recorded as out and a lent one gets the room its
    // retirement will need. When that cannot be allocated the hand-out fails, reported on the object as
    // `noMemory` says: false, null and 0, and the array stays the object's (released when it reloads,
    // drops or goes).
    [[nodiscard]] bool handOut(KXMMbase& api, T*& list, int& count, NoMemory noMemory) {
        settle();
        list = nullptr;
        count = 0;
        if (m_items != nullptr && !m_handedOut) {
            if (!(given() ? recordGiving() : reserveRetirement())) {
                api.reportNoMemory(noMemory);
                return false;
            }
            m_handedOut = true;
        }
        list = m_items;
        count = m_count;
        return true;
    }

    // The same for operations whose answer is the array alone: null with count 0 when none is held or
    // the hand-out failed (reported).
    [[nodiscard]] T* handOut(KXMMbase& api, int& count, NoMemory noMemory) {
        T* list = nullptr;
        (void)handOut(api, list, count, noMemory);  // a failure leaves null and 0, already reported
        return list;
    }

    // The same, loading the array first through `load` (0, or -1 after a failure it reported) when it
    // is not loaded: null with count 0 when that load fails.
    template <std::invocable Load>
    [[nodiscard]] T* handOut(KXMMbase& api, int& count, NoMemory noMemory, Load load) {
        if (!loaded() && load() != 0) {
            count = 0;
            return nullptr;
        }
        return handOut(api, count, noMemory);
    }

    // The caller hands back an array it was given or lent: it is released, and when it is the one held
    // the object holds none. Whatever comes back (null too), the object counts as not loaded: the next
    // use loads again. A given array is the caller's, taken back through any holder of its kind, once.
    // A given one not out (never given, back already, or of another kind), or a lent one that
    // the object neither holds nor has retired (handed back already, or another object's), releases
    // nothing.
    void giveBack(T* list) {
        m_loaded = false;
        if (list == nullptr) {
            return;
        }
        settle();
        if (list == m_items) {
            const int count = m_count;
            const bool released = !m_handedOut || !given() || kxgiven::takeBackGiving(list, m_ticket);
            forget();
            if (released) {
                free(list, count);
            }
            return;
        }
        int count = 0;
        if (given()) {
            if (!kxgiven::takeBack(kind(), list, count)) {
                return;
            }
        } else {
            auto it = std::ranges::find(m_retired, list, &std::pair<T*, int>::first);
            if (it == m_retired.end()) {
                return;
            }
            count = it->second;
            m_retired.erase(it);
        }
        free(list, count);
    }

    // Releases the held array, and every lent array retired before; the object holds nothing and
    // counts as not loaded. A given array held is released only if it has not come back yet.
    void clear() {
        if (!m_handedOut || !given() || kxgiven::takeBackGiving(m_items, m_ticket)) {
            free(m_items, m_count);
        }
        for (auto& [items, count] : m_retired) {
            free(items, count);
        }
        m_retired.clear();
        forget();
    }

private:
    [[nodiscard]] bool given() const { return m_ownership == HeldOwnership::GivenToCaller; }
    // What a given array is recorded under: its element type and its release.
    [[nodiscard]] kxgiven::Kind kind() const {
        return {&kxmm_detail::heldKind<T>, reinterpret_cast<kxgiven::AnyRelease>(m_release)};
    }

    void free(T* items, int count) { kxmm_detail::deleteList(items, count, m_release); }

    // Holds nothing, not loaded.
    void forget() {
        m_items = nullptr;
        m_count = 0;
        m_handedOut = false;
        m_ticket = 0;
        m_loaded = false;
    }

    // The given array held came back through another object: it is no longer the giver's to hand out,
    // count or take back, and reads as none held, not loaded.
    [[nodiscard]] bool takenBackElsewhere() const {
        return given() && m_handedOut && !kxgiven::isOut(m_items, m_ticket);
    }
    void settle() {
        if (takenBackElsewhere()) {
            forget();
        }
    }

    [[nodiscard]] bool recordGiving() {
        m_ticket = kxgiven::record(kind(), m_items, m_count);
        return m_ticket != 0;
    }

    // Room for one more retired array: the one about to be lent.
    [[nodiscard]] bool reserveRetirement() noexcept {
        if (m_retired.size() < m_retired.capacity()) {
            return true;
        }
        return !kxmm_detail::ranOutOfMemory([&] { m_retired.reserve(m_retired.size() * 2 + 1); });
    }

    HeldOwnership m_ownership;
    void (*m_release)(T*, int);
    T* m_items = nullptr;
    int m_count = 0;
    bool m_loaded = false;
    bool m_handedOut = false;  // the caller has been given (or lent) m_items
    uint64_t m_ticket = 0;     // the record of m_items given out (given arrays)
    std::vector<std::pair<T*, int>> m_retired;
};
