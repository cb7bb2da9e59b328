#pragma once
// What the scratch-group and media-group classes share: the entry of their media list answers, the
// media list that the object loads and hands to its caller, the copy of a list answer into a new
// caller-owned array, and the class's own release of a received answer.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/KXMMExchange.h"

// One medium of a group's media list answer.
struct MMGroupMediaEntry {
    int32_t mediaId;
    char* mediaName;
};
static_assert(sizeof(MMGroupMediaEntry) == 16);
static_assert(offsetof(MMGroupMediaEntry, mediaName) == 8);

// The class's own release of a received answer: nothing on the central server, where the reading
// operations take the short cut and receive nothing.
inline void releaseGroupResponse(KXMMbase& api, kxsDatabuf_v2* buffer, unsigned long responseType) {
    MLMMessageInstance* session = api.getMLMMsgInstance();
    if (!api.isCentralServer() && session != nullptr) {
        session->freeResponse(buffer, responseType);
    }
}

// Copies the counted list of a received answer into a new caller-owned array, then checks the
// answer's header. 0, or -1 after an allocation failure (reported on the object) or a failed header
// check; `list` and `count` are written only on success. A count of 0 or less, or a count without
// entries, is an empty list (no array). copyEntry returns false when it could not copy an entry (it
// reports the failure itself); freeList(list, count) releases a list built so far.
template <class Req, class Resp, class Src, class Dst, class Copy, class Free>
int takeGroupListAnswer(KXMMbase& api, KXMMExchange<Req, Resp>& ex, const MMList<Src>& answer, Dst*& list, int& count,
                   Copy copyEntry, Free freeList) {
    int32_t n = static_cast<int32_t>(answer.count);
    if (n <= 0 || answer.items == nullptr) {
        n = 0;
    }
    Dst* built = nullptr;
    bool copied = true;
    if (!copyListOut(api, answer.items, static_cast<uint32_t>(n), built, [&](Dst& d, const Src& s) {
            if (copied) {
                copied = copyEntry(d, s);
            }
        })) {
        return -1;
    }
    if (!copied || ex.checkHeader() != 0) {
        freeList(built, n);
        return -1;
    }
    list = built;
    count = n;
    return 0;
}

// A list query whose answer becomes a new caller-owned array: the caller's list is null and its count
// 0 unless the whole query succeeds. The exchange comes with its request filled.
template <class Req, class Resp, class Src, class Dst, class Copy, class Free>
int queryGroupListOut(KXMMbase& api, KXMMExchange<Req, Resp>& ex, const MMList<Src>& answer, Dst*& list, int& count,
                 Copy copyEntry, Free freeList) {
    list = nullptr;
    count = 0;
    if (int rc = ex.exchange(); rc != 0) {
        return rc;
    }
    return takeGroupListAnswer(api, ex, answer, list, count, copyEntry, freeList);
}

// The media list of a group as its object holds it. Once handed to the caller the array is the
// caller's, released only through release(); an array the caller never received is the object's and
// is freed when the object loads again, forgets the list or is destroyed.
class KXMMGroupMediaList {
public:
    KXMMGroupMediaList() = default;
    ~KXMMGroupMediaList() { forget(); }
    KXMMGroupMediaList(const KXMMGroupMediaList&) = delete;
    KXMMGroupMediaList& operator=(const KXMMGroupMediaList&) = delete;

    // Loads the list through the exchange given (its request filled). After a failed exchange the
    // object keeps what it held; after any later failure it holds no list.
    template <class Req, class Resp>
    int load(KXMMbase& api, KXMMExchange<Req, Resp>& ex) {
        m_loaded = false;
        if (int rc = ex.exchange(); rc != 0) {
            return rc;
        }
        forget();
        MediaIdInfo* list = nullptr;
        int count = 0;
        int rc = takeGroupListAnswer(
            api, ex, ex.resp.media, list, count,
            [](MediaIdInfo& d, const MMGroupMediaEntry& s) {
                d.mediaId = s.mediaId;
                copyField(d.mediaName, s.mediaName);
                return true;
            },
            [](MediaIdInfo* l, int) { delete[] l; });
        if (rc != 0) {
            return rc;
        }
        m_list = list;
        m_count = count;
        m_loaded = true;
        return 0;
    }

    // The loaded list for the caller (loading it first through `load` when needed); null with count 0
    // when that load fails or the group has no media.
    template <class Load>
    MediaIdInfo* handOut(int& count, Load load) {
        if (!m_loaded && load() != 0) {
            count = 0;
            return nullptr;
        }
        if (m_list != nullptr) {
            m_handedOut = true;
        }
        count = m_count;
        return m_list;
    }

    // The number of media of the loaded list (loading it first when needed); 0 when that load fails.
    template <class Load>
    int size(Load load) {
        if (!m_loaded && load() != 0) {
            return 0;
        }
        return m_count;
    }

    // Releases an array the caller received; the object forgets its list (freeing it when the caller
    // never received it) and counts as not loaded.
    void release(MediaIdInfo* list) {
        if (m_list == list) {
            m_handedOut = true;
        }
        forget();
        delete[] list;
    }

    // The object no longer holds a list and counts as not loaded.
    void forget() {
        if (!m_handedOut) {
            delete[] m_list;
        }
        m_list = nullptr;
        m_count = 0;
        m_handedOut = false;
        m_loaded = false;
    }

    bool loaded() const { return m_loaded; }

private:
    MediaIdInfo* m_list = nullptr;
    int m_count = 0;
    bool m_loaded = false;
    bool m_handedOut = false;  // m_list is the caller's
};
