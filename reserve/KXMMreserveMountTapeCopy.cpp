// Tape-to-tape copies through the reservation handle: mount the source and the destination, have the
// service copy between the two drives, unmount and release both.

#include <memory>
#include <string>
#include <vector>

#include "reserve/KXMMreserveMount.h"
#include "reserve/KXMMreserveMountSupport.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {
// The file marks of a start request as sent: an array of entries and the text copies they point to.
class SentFileMarks {
public:
    ~SentFileMarks() {
        for (int32_t i = 0; i < listCount(m_list); ++i) {
            delete[] m_list.items[i].text;
        }
        delete[] m_list.items;
    }
    // False after an allocation failure (reported with the event and error 105).
    bool build(KXMMbase& api, const std::vector<Tape2TapeCopyHWEncFMInfo>& marks) {
        const size_t count = marks.size();
        if (count == 0) {
            return true;
        }
        MMTape2TapeHWEncFMInfo* items = newListArray<MMTape2TapeHWEncFMInfo>(api, count, NoMemory::EventAndError);
        if (items == nullptr) {
            return false;
        }
        pointList(m_list, items, count);
        for (size_t i = 0; i < count; ++i) {
            items[i].first = marks[i].first;
            items[i].last = marks[i].last;
            if (!marks[i].text.empty()) {
                bool failed = false;
                items[i].text = dupText(api, marks[i].text.c_str(), failed, NoMemory::EventAndError);
                if (failed) {
                    return false;
                }
            }
        }
        return true;
    }
    [[nodiscard]] MMList<MMTape2TapeHWEncFMInfo> list() const { return m_list; }

private:
    MMList<MMTape2TapeHWEncFMInfo> m_list{0, nullptr};
};
}  // namespace

int KXMMreserveMount::mountVolumesAndStartTape2TapeCopy(Tape2TapeCopyDS& copy) {
    m_status = KXMM_RM_IDLE;
    auto mountOne = [&](int volumeId, int extraInt, int operationCode) {
        ReserveMountVol_t r = reserveRecord(operationCode, kReserveAndMount, kPlainMount);
        r.name = copy.name.data();
        r.volumeId = volumeId;
        r.extraInt1 = extraInt;
        r.secondReservationValue = 0;
        return baseReserveMountVolForDrive(r);
    };
    // The drive just mounted, into the record. False when its mount point could not be copied, reported
    // as the start request's own allocation failures are: the event, and error 105 as the last error and
    // in the record.
    auto takeDrive = [&](int& driveId, std::string& mountPoint) {
        driveId = m_drive.driveId;
        if (!buildWithoutThrowing(*this, NoMemory::EventAndError, [&] { mountPoint = m_drive.mountPoint; })) {
            copy.errorCode = MM_ERR_NO_MEMORY;
            return false;
        }
        return true;
    };
    // A failure once volumes are mounted: they are unmounted (the destination too when `both`), and the
    // failure's error is the one reported, not the clean-up's.
    auto unmountAfterFailure = [&](bool both) {
        KeptLastError failure(*this);
        (void)unmountVolumesForTapeCopy(copy, both);
        failure.restore();
        return -1;
    };
    if (mountOne(copy.sourceVolumeId, copy.sourceExtraInt, MM_RESERVE_OP_TAPE_COPY_SOURCE) != 0) {
        copy.errorCode = MM_T2T_SOURCE_MOUNT_FAILED;
        return -1;
    }
    if (!takeDrive(copy.sourceDriveId, copy.sourceMountPoint)) {
        return unmountAfterFailure(false);
    }
    if (mountOne(copy.destinationVolumeId, copy.destinationExtraInt, MM_RESERVE_OP_VOLUME) != 0) {
        copy.errorCode = MM_T2T_DESTINATION_MOUNT_FAILED;
        return unmountAfterFailure(false);
    }
    if (!takeDrive(copy.destinationDriveId, copy.destinationMountPoint) || startTape2TapeCopy(copy) != 0) {
        return unmountAfterFailure(true);
    }
    const int unmounted = unmountVolumesForTapeCopy(copy, true);
    if (unmounted != 0) {
        copy.errorCode = MM_T2T_UNMOUNT_FAILED;
    }
    return unmounted;
}

int KXMMreserveMount::startTape2TapeCopy(Tape2TapeCopyDS& copy) {
    // Stamped once every field is set: a copy that fails before then spends no sequence number.
    KXMMExchange ex(*this, MM_START_TAPE2TAPE_COPY_REQ, MM_START_TAPE2TAPE_COPY_RESP, kStandard.stampingLater());
    MMStartTape2TapeCopyReq& q = ex.req;
    q.contextId = contextId();
    q.copyValue1 = copy.copyValue1;
    q.sourceVolumeId = copy.sourceVolumeId;
    q.destinationVolumeId = copy.destinationVolumeId;
    q.destinationExtraInt = copy.destinationExtraInt;
    q.sourceExtraInt = copy.sourceExtraInt;
    q.copyValue5 = copy.copyValues3to7[2];
    q.copyValue6 = copy.copyValues3to7[3];
    q.copyValue9 = copy.copyValue9;
    bool failed = false;
    const std::unique_ptr<char[]> name(dupText(*this, copy.name.c_str(), failed, NoMemory::EventAndError));
    SentFileMarks marks;
    if (failed || !marks.build(*this, copy.hwEncFileMarks)) {
        copy.errorCode = MM_ERR_NO_MEMORY;
        return -1;
    }
    copyField(q.destinationMountPoint, copy.destinationMountPoint.c_str());
    copyField(q.sourceMountPoint, copy.sourceMountPoint.c_str());
    q.destinationDriveId = copy.destinationDriveId;
    q.sourceDriveId = copy.sourceDriveId;
    q.name = name.get();
    q.copyValue2 = copy.copyValue2;
    q.copyValue3 = copy.copyValues3to7[0];
    q.copyValue4 = copy.copyValues3to7[1];
    q.copyValue7 = copy.copyValues3to7[4];
    q.copyValue8 = copy.copyValue8;
    q.fileMarks = marks.list();
    ex.stamp();
    if (ex.exchange() != 0) {
        // Nothing arrived: no service code; the session's last error tells why.
        copy.errorCode = 0;
        return -1;
    }
    const int result = ex.checkHeader();
    copy.errorCode = ex.resp.hdr.errorCode;
    return result;
}

int KXMMreserveMount::unmountVolumesForTapeCopy(Tape2TapeCopyDS& copy, bool both) {
    auto unmountOne = [&](int volumeId) {
        UnReserveUnMountVol_t u = unreserveRecord(kReleaseVolume | kReleaseDrive | kUnmount, kPlainMount);
        u.name = copy.name.data();
        u.volumeId = volumeId;
        u.firstReservationValue = -1;
        u.secondReservationValue = -1;
        u.tapeCopy = true;
        return baseUnreserveUnmountVolFromDrive(u);
    };
    int result = unmountOne(copy.sourceVolumeId);
    if (result == -1 || !both) {
        return result;
    }
    return unmountOne(copy.destinationVolumeId);
}
