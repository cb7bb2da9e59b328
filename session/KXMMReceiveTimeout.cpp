#include "session/KXMMReceiveTimeout.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "reserve/MMReserveMountVolForDriveReq.h"
#include "session/MLMmsg.h"
#include "session/MMMessageTypes.h"
#include "snap/MM_SMVolSnapOpReq.h"

namespace {

// The request's data when the buffer holds a whole record of this type, else null.
template <class Record>
const char* wholeRecord(const kxsDatabuf_v2& request) {
    const char* data = request.getDataBuffer();
    return data != nullptr && request.getValidLen() >= sizeof(Record) ? data : nullptr;
}

// One field of a record lying in a buffer, read where it lies (the buffer need not be aligned).
template <class Field>
Field fieldAt(const char* record, size_t offset) {
    Field value;
    std::memcpy(&value, record + offset, sizeof(value));
    return value;
}

}  // namespace

int MLMMessageInstance::chooseReceiveTimeout(const kxsDatabuf_v2& request, unsigned long responseType) {
    using namespace kxreceive;
    switch (responseType) {
        case MM_DDB_MOVE_RESP:
        case MM_TAPE_TO_TAPE_COPY_START_RESP:
            return kNoLimit;
        case MM_TAPE_CATALOG_RESP: {
            int t = getTapeCatalogRespTimeOut();
            m_event->DebugLvl(kReceive, 3, "Receive TimeOut set for tape Catalog operation is [%d].", t);
            return t;
        }
        case MM_BAD_CHUNK_LIST_RESP:
            return kBadChunkListTimeout;
        case MM_CHUNK_NEXT_CHUNKS_RESP:
        case MM_CHUNK_STATUS_RESP:
        case MM_CHUNK_STREAMS_RESP:
            return kChunkHandlerTimeout;
        case MM_RESERVE_MOUNT_VOL_FOR_DRIVE_RESP: {
            // Only the operation code and the erase flag decide: they are read where they lie.
            const char* req = wholeRecord<MMReserveMountVolForDriveReq>(request);
            if (req == nullptr) {
                return getMMKXSessionRecvTimeout();
            }
            const auto operationCode = fieldAt<int32_t>(req, offsetof(MMReserveMountVolForDriveReq, operationCode));
            int t;
            if (operationCode == MM_RESERVE_OP_VALIDATE) {
                t = kNoLimit;
                m_event->DebugLvl(kReceive, 3, "Receive TimeOut set for drive validation operation is [%d].", t);
            } else if (operationCode == MM_RESERVE_OP_ERASE_MEDIA &&
                       fieldAt<int32_t>(req, offsetof(MMReserveMountVolForDriveReq, eraseFlag)) == 0) {
                t = kNoLimit;
                m_event->DebugLvl(kReceive, 3, "Receive TimeOut set for erase media operation is [%d].", t);
            } else {
                t = getMMKXSessionRecvTimeout();
            }
            m_event->DebugLvl(kReceive, 3, "Receive TimeOut set for operation is [%d].", t);
            return t;
        }
        case MM_SM_VOL_SNAP_OP_RESP: {
            int t = getMMKXSessionRecvTimeout();
            const char* data = wholeRecord<MM_SMVolSnapOpReq>(request);
            if (data == nullptr) {
                return t;
            }
            const auto info = fieldAt<MM_SMVolSnapInfo>(data, offsetof(MM_SMVolSnapOpReq, info));
            if (info.snapOpType != MM_SM_OP_PREPARE_REMOTE_SNAPS && info.snapOpType != MM_SM_OP_CREATE_REMOTE_SNAPS) {
                return t;
            }
            if (info.entries.count == 0 || info.entries.items == nullptr) {
                return t;
            }
            const auto flags =
                fieldAt<uint32_t>(reinterpret_cast<const char*>(info.entries.items), MM_SM_VOL_SNAP_ENTRY_FLAGS_OFFSET);
            if ((flags & MM_SM_VOL_SNAP_ENTRY_LONG_WAIT) == 0) {
                return t;
            }
            if (t < kRemoteSnapFloor) {
                t = kRemoteSnapFloor;
            }
            for (uint32_t i = 0; info.options.items != nullptr && i < info.options.count; ++i) {
                const MM_SMVolSnapOption& option = info.options.items[i];
                if (option.key == MM_SM_OPTION_REMOTE_SNAP_HOURS && option.value != nullptr) {
                    // Hours as decimal text, read as atoi reads it but without its undefined overflow
                    // (strtoll saturates); a wait that does not fit an int waits as long as an int allows.
                    long long hours = std::strtoll(option.value, nullptr, 10);
                    t = hours > INT_MAX / 3600 || hours < INT_MIN / 3600 ? INT_MAX : static_cast<int>(hours * 3600);
                    break;
                }
            }
            return t;
        }
        default:
            return getMMKXSessionRecvTimeout();
    }
}
