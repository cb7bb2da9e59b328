#pragma once
// The volume-snapshot record and the request that carries it (0x200003c2, answered by 0x200003c3).
// The session reads its operation type, the flags of its first entry and its options to choose how
// long to wait for the answer of a remote snapshot.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// The entries of the record's lists belong to the snapshot record library.
struct MM_SMVolumeInfo;
struct MM_SMSnapInfo;
struct MM_SMVolSnapMapInfo;
struct MM_SMControlHostInfo;
struct MM_SMVolSnapEntry;  // entries of the sixth list; their flags word is at byte 48

// One metadata option of a volume-snapshot record.
struct MM_SMVolSnapOption {
    int32_t type;
    int32_t key;  // 109: hours to wait for a remote snapshot, as decimal text
    int64_t reserved1;
    int64_t reserved2;
    char* value;
    char reserved3[32];
};
static_assert(sizeof(MM_SMVolSnapOption) == 64);
static_assert(offsetof(MM_SMVolSnapOption, key) == 4);
static_assert(offsetof(MM_SMVolSnapOption, value) == 24);

struct MM_SMVolSnapInfo {
    MMList<MM_SMVolumeInfo> volumes;
    MMList<MM_SMSnapInfo> snaps;
    MMList<MM_SMVolSnapOption> options;
    MMList<MM_SMVolSnapMapInfo> maps;
    MMList<MM_SMControlHostInfo> controlHosts;
    MMList<MM_SMVolSnapEntry> entries;
    int32_t fields1[15];
    int32_t snapOpType;  // 10 prepare remote snapshots, 11 create remote snapshots
    int32_t fields2[8];
    char* text;
    int32_t fields3[6];
};
static_assert(sizeof(MM_SMVolSnapInfo) == 224);
static_assert(offsetof(MM_SMVolSnapInfo, options) == 32);
static_assert(offsetof(MM_SMVolSnapInfo, entries) == 80);
static_assert(offsetof(MM_SMVolSnapInfo, entries.items) == 88);
static_assert(offsetof(MM_SMVolSnapInfo, snapOpType) == 156);

constexpr size_t MM_SM_VOL_SNAP_ENTRY_FLAGS_OFFSET = 48;
constexpr uint32_t MM_SM_VOL_SNAP_ENTRY_LONG_WAIT = 0x10000000;
constexpr int32_t MM_SM_OPTION_REMOTE_SNAP_HOURS = 109;
constexpr int32_t MM_SM_OP_PREPARE_REMOTE_SNAPS = 10;
constexpr int32_t MM_SM_OP_CREATE_REMOTE_SNAPS = 11;

struct MM_SMVolSnapOpReq {
    MMSRequestHdr hdr;
    MM_SMVolSnapInfo info;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(sizeof(MM_SMVolSnapOpReq) == 272);
static_assert(offsetof(MM_SMVolSnapOpReq, info) == 32);
