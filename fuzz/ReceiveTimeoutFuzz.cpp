// The session's choice of how long to wait for an answer, on request records built from the input.
// The input sets the registry values the choice reads and the session's own time-out, picks the answer
// type (one the choice knows or any number), and builds the request: a reservation record, a
// volume-snapshot record with its options and entries, or plain bytes. The record is handed over in a
// heap block of exactly the length chosen, which may cut it anywhere, so a read past it is caught.
// Pointers in a record are the caller's: they point to blocks this target owns, or are null.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "platform/kxsDatabuf_v2.h"
#include "reserve/MMReserveMountVolForDriveReq.h"
#include "session/MLMmsg.h"
#include "session/MMMessageTypes.h"
#include "snap/MM_SMVolSnapOpReq.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr unsigned long kKnownTypes[] = {
    MM_DDB_MOVE_RESP,       MM_TAPE_TO_TAPE_COPY_START_RESP,     MM_TAPE_CATALOG_RESP,
    MM_BAD_CHUNK_LIST_RESP, MM_CHUNK_NEXT_CHUNKS_RESP,           MM_CHUNK_STATUS_RESP,
    MM_CHUNK_STREAMS_RESP,  MM_RESERVE_MOUNT_VOL_FOR_DRIVE_RESP, MM_SM_VOL_SNAP_OP_RESP,
};

// A registry value the choice reads: absent, or any number.
void registryValue(FuzzedDataProvider& in, const char* name) {
    if (in.ConsumeBool()) {
        kxProfile().registry[{"~EventManager/", name}] = in.ConsumeIntegral<int64_t>();
    }
}

int32_t interesting(FuzzedDataProvider& in, std::initializer_list<const int32_t> values) {
    return in.ConsumeBool() ? in.PickValueInArray(values) : in.ConsumeIntegral<int32_t>();
}

// What the snapshot record's pointers refer to; lives as long as the record.
struct SnapBlocks {
    std::vector<MM_SMVolSnapOption> options;
    std::vector<std::unique_ptr<char[]>> texts;
    std::unique_ptr<char[]> entries;
};

std::vector<char> reservationRecord(FuzzedDataProvider& in) {
    MMReserveMountVolForDriveReq req;
    std::memset(static_cast<void*>(&req), 0, sizeof(req));
    req.operationCode = interesting(in, {MM_RESERVE_OP_CLEAN_DRIVE, MM_RESERVE_OP_VERIFY_DRIVE,
                                         MM_RESERVE_OP_STAMP_MEDIA, MM_RESERVE_OP_ERASE_MEDIA, MM_RESERVE_OP_VALIDATE});
    req.eraseFlag = interesting(in, {0, 1});
    const char* bytes = reinterpret_cast<const char*>(&req);
    return std::vector<char>(bytes, bytes + sizeof(req));
}

std::vector<char> snapshotRecord(FuzzedDataProvider& in, SnapBlocks& blocks) {
    MM_SMVolSnapOpReq req;
    std::memset(static_cast<void*>(&req), 0, sizeof(req));
    MM_SMVolSnapInfo& info = req.info;
    info.snapOpType = interesting(in, {MM_SM_OP_PREPARE_REMOTE_SNAPS, MM_SM_OP_CREATE_REMOTE_SNAPS});

    // Entries: only the first one's flags word is read; the block is cut right behind it.
    if (in.ConsumeBool()) {
        const size_t size = MM_SM_VOL_SNAP_ENTRY_FLAGS_OFFSET + sizeof(uint32_t);
        blocks.entries.reset(new char[size]);
        std::memset(blocks.entries.get(), 0, size);
        const uint32_t flags = in.ConsumeBool() ? MM_SM_VOL_SNAP_ENTRY_LONG_WAIT : in.ConsumeIntegral<uint32_t>();
        std::memcpy(blocks.entries.get() + MM_SM_VOL_SNAP_ENTRY_FLAGS_OFFSET, &flags, sizeof(flags));
        info.entries.items = reinterpret_cast<MM_SMVolSnapEntry*>(blocks.entries.get());
        info.entries.count = in.ConsumeIntegralInRange<uint32_t>(1, 4);
    } else {
        info.entries.count = in.ConsumeBool() ? 0 : in.ConsumeIntegral<uint32_t>();
    }

    // Options: a counted array whose values are decimal texts (or anything), or null.
    const size_t optionCount = in.ConsumeIntegralInRange<size_t>(0, 4);
    blocks.options.assign(optionCount, MM_SMVolSnapOption{});
    for (MM_SMVolSnapOption& option : blocks.options) {
        option.key = interesting(in, {MM_SM_OPTION_REMOTE_SNAP_HOURS});
        if (in.ConsumeBool()) {
            std::string text = in.ConsumeRandomLengthString(32);
            blocks.texts.emplace_back(new char[text.size() + 1]);
            std::memcpy(blocks.texts.back().get(), text.c_str(), text.size() + 1);
            option.value = blocks.texts.back().get();
        }
    }
    info.options.items = blocks.options.empty() ? nullptr : blocks.options.data();
    info.options.count = static_cast<uint32_t>(blocks.options.size());

    const char* bytes = reinterpret_cast<const char*>(&req);
    return std::vector<char>(bytes, bytes + sizeof(req));
}

// Plain bytes. Where they cover the pointers of a snapshot record, those are null: the caller's
// pointers are never garbage.
std::vector<char> plainRecord(FuzzedDataProvider& in) {
    std::vector<char> bytes =
        in.ConsumeBytes<char>(in.ConsumeIntegralInRange<size_t>(0, 2 * sizeof(MM_SMVolSnapOpReq)));
    if (bytes.size() >= sizeof(MM_SMVolSnapOpReq)) {
        MM_SMVolSnapOpReq req;
        std::memcpy(static_cast<void*>(&req), bytes.data(), sizeof(req));
        req.info.volumes.items = nullptr;
        req.info.snaps.items = nullptr;
        req.info.maps.items = nullptr;
        req.info.controlHosts.items = nullptr;
        req.info.options.items = nullptr;
        req.info.entries.items = nullptr;
        req.info.text = nullptr;
        req.reservedText = nullptr;
        std::memcpy(bytes.data(), static_cast<const void*>(&req), sizeof(req));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    kxResetProfile();
    // Nothing reads the captured log here; kept across inputs it would only grow.
    KxLogCapture::clear();
    KxEventCapture::clear();
    registryValue(in, "nMMKXSessRecvTimeout");
    registryValue(in, "nMMKXSessRecvTapeCatalogTimeout");

    MLMMessageInstance session;
    if (in.ConsumeBool()) {
        session.setMMKXSessionRecvTimeout(in.ConsumeIntegral<int32_t>());
    }
    const unsigned long responseType =
        in.ConsumeBool() ? in.PickValueInArray(kKnownTypes) : in.ConsumeIntegral<uint32_t>();

    SnapBlocks blocks;
    std::vector<char> record;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            record = reservationRecord(in);
            break;
        case 1:
            record = snapshotRecord(in, blocks);
            break;
        default:
            record = plainRecord(in);
            break;
    }
    const size_t length = in.ConsumeBool() ? record.size() : in.ConsumeIntegralInRange<size_t>(0, record.size());

    kxsDatabuf_v2 request;
    std::unique_ptr<char[]> block;
    if (length > 0 || in.ConsumeBool()) {
        block.reset(new char[length]);
        if (length > 0) {
            std::memcpy(block.get(), record.data(), length);
        }
        request.setExternalBuffer(block.get(), length);
    }

    const int timeout = session.chooseReceiveTimeout(request, responseType);

    // The record is only read.
    require(length == 0 || std::memcmp(block.get(), record.data(), length) == 0);
    switch (responseType) {
        case MM_DDB_MOVE_RESP:
        case MM_TAPE_TO_TAPE_COPY_START_RESP:
            require(timeout == -1);
            break;
        case MM_TAPE_CATALOG_RESP:
            require(timeout >= 28800);
            break;
        default:
            break;
    }
    kxResetProfile();
    return 0;
}
