/*
 * Caches one volume's record and gathers changes to its counters until they are sent to the
 * service in four groups: data, errors, reader and writer reservations, and files. Getters load
 * the record on first use through loadedOr. The counting methods add to an accumulator and mark
 * its group pending; file changes are sent at once, data at intervals, and whatever is pending
 * goes out through sendPending. That must happen before the volume id changes or the object dies,
 * because the accumulators belong to the current id. sendGroup takes off only what a request
 * carried, so remainders and failed exchanges wait for the next send. The other methods are single
 * exchanges about a volume.
 */
#include "media/KXMMvolInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "media/KXMMdataMetrics.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/MLMCommon.h"

namespace {

// The shifts give 1048576 and 1024; the 64-bit type keeps products with 32-bit service values from
// overflowing.
constexpr int64_t kMegabyte = int64_t{1} << 20;
constexpr int64_t kKilobyte = int64_t{1} << 10;
// The data group goes out with the first physical bytes added more than this many seconds after the
// last reset or the last send made by this rule.
constexpr int64_t kDataFlushSeconds = 300;

// Counters saturate instead of overflowing.
template <class T>
void addCount(T& total, T delta) {
    // The builtin stores the wrapped sum on overflow, so the total is overwritten with a limit. An
    // addition can only overflow in the direction of delta's sign: for int32_t, 2147483647 + 1
    // stays 2147483647.
    if (__builtin_add_overflow(total, delta, &total)) {
        total = delta > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
}

// The mirror of addCount: taking off a positive delta can only overflow downward, so it ends at
// the minimum, and a negative one ends at the maximum.
template <class T>
void subtractCount(T& total, T delta) {
    if (__builtin_sub_overflow(total, delta, &total)) {
        total = delta < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
}

// A plain cast of a value outside the 32-bit range would give an unrelated number, possibly of the
// other sign; here it ends at the nearest limit.
int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The whole megabytes of a byte count that one request can carry (truncated toward zero).
int32_t wholeMegabytes(int64_t bytes) { return clampToInt32(bytes / kMegabyte); }

}  // namespace

// The id is set in the initialiser list, since initValues resets the counters and the record but
// not the id.
KXMMvolInfo::KXMMvolInfo(int volumeId, MLMMessageInstance* session) : KXMMbase(session), m_volumeId(volumeId) {
    initValues();
}

KXMMvolInfo::KXMMvolInfo(int volumeId, int platformType) : KXMMbase(platformType), m_volumeId(volumeId) {
    initValues();
}

KXMMvolInfo::KXMMvolInfo(int volumeId, int platformType, long long contextId)
    : KXMMbase(platformType, contextId), m_volumeId(volumeId) {
    initValues();
}

// Counts still pending are sent one last time. The work runs inside inDestructor, which is given
// the text to report if the sending cannot be completed.
KXMMvolInfo::~KXMMvolInfo() {
    inDestructor("KXMMvolInfo::~KXMMvolInfo", "Sending the pending volume counts", "the counts not sent are dropped",
                 [this] { sendPending(); });
}

void KXMMvolInfo::setVolumeId(int volumeId) {
    // Must come before the id changes, because the requests carry m_volumeId: sent later, the old
    // volume's counts would be booked on the new one. What cannot be sent is dropped by
    // initValues.
    sendPending();
    m_volumeId = volumeId;
    initValues();
}

// Discards unsent counts without sending them, so a caller that still needs them has to send
// first, as setVolumeId does.
void KXMMvolInfo::initValues() {
    m_recordLoaded = false;
    m_dataPending = false;
    m_errorPending = false;
    m_reservePending = false;
    m_filePending = false;
    m_logicalBytesToSend = 0;
    m_physicalBytesToSend = 0;
    m_freeSpaceToSendMB = 0;
    m_softErrorsToSend = 0;
    m_hardErrorsToSend = 0;
    m_readerDelta = 0;
    m_writerDelta = 0;
    m_filesToSend = 0;
    m_fileQualifier = -1;
    m_wormFlag = 0;
    m_wormValue = -1;
    m_writeTime = 0;
    m_writeTimeQualifier = 0;
    // The flush interval starts now, so a new object or a new volume does not send on its first
    // block.
    m_lastDataFlush = kxmm_detail::clockSeconds();
    resetRecord();
}

// The values of the record that are known before a load; the others are meaningful only once loaded.
void KXMMvolInfo::resetRecord() {
    m_record.status = 0;
    m_record.platform = -1;
    m_record.recordingFormat = 0;
    m_record.chunkSize = -1;
    m_record.blockSize = -1;
    m_record.capacity = -1;
    m_record.logicalBytes = 0;
    m_record.physicalBytes = 0;
    m_record.numFiles = 0;
    m_record.volumeName[0] = '\0';
}

// Each group is sent whatever the previous one gave; nothing is retried and failures are only logged.
void KXMMvolInfo::sendPending() {
    // A group without pending changes costs no exchange, because the flag is tested before the
    // send is called.
    if (m_dataPending && incrVolDataCounters() != 0) {
        event().debug("Error in updating volume data counters on HX.");
    }
    if (m_errorPending && incrVolErrorCounters() != 0) {
        event().debug("Error in updating volume error counters on HX.");
    }
    if (m_reservePending && incrVolReserveCounters() != 0) {
        event().debug("Error in updating volume reserve counters on HX.");
    }
    // A file-count change whose own send failed would otherwise be lost with the object.
    if (m_filePending && incrVolFileCounter() != 0) {
        event().debug("Error in updating volume file counter on HX.");
    }
}

// ---- the record ----

int KXMMvolInfo::getVolumeInfo() {
    // On the central server the zeroed answer counts as the record, without an exchange.
    KXMMExchange ex(*this, MM_GET_VOL_INFO2_REQ, MM_GET_VOL_INFO2_RESP, kShortCut);
    ex.req.volumeId = m_volumeId;
    // Only the cached record is refreshed: counts not yet sent, the pending flags and the flush clock
    // belong to the counters and survive the load.
    m_recordLoaded = false;
    // Values left from an earlier load must not pass for the new answer; the fields with known
    // defaults go back to them before the exchange.
    resetRecord();
    // After a service error the copied values stay, but the next getter loads again.
    const int result = ex.runCopyingFirst([&] { takeRecord(ex.resp); });
    // Set only from the final result: a service error has copied values into the record, but they
    // do not count as loaded.
    m_recordLoaded = result == 0;
    return result;
}

// Converts the answer to the units the record keeps. Sizes in megabytes become bytes, free space
// becomes kilobytes (5 MB gives 5120), and the widening to 64 bits comes before each
// multiplication.
void KXMMvolInfo::takeRecord(const MMGetVolInfo2Resp& r) {
    m_record.status = r.status;
    m_record.mediaType = r.mediaType;
    m_record.platform = r.platform;
    m_record.recordingFormat = r.recordingFormat;
    // The product is formed in 64 bits and then cut to the 32-bit field: 4194304 * 1024 is
    // 4294967296 and is stored as 2147483647.
    m_record.minSpaceRequired = clampToInt32(int64_t{r.minSpaceRequired} * kKilobyte);
    m_record.blockSize = r.blockSize;
    m_record.capacity = r.capacity;
    // Replaces the local total, including bytes added since the last load; the unsent part stays
    // in its own accumulator.
    m_record.logicalBytes = int64_t{r.logicalDataMB} * kMegabyte;
    m_record.physicalBytes = int64_t{r.physicalDataMB} * kMegabyte;
    m_record.freeSpaceKB = int64_t{r.freeSpaceMB} * kKilobyte;
    m_record.numFiles = r.numFiles;
    m_record.numActiveFiles = r.numActiveFiles;
    m_record.currentTapePosition = r.currentTapePosition;
    m_record.numRestores = r.numRestores;
    m_record.numBackups = r.numBackups;
    m_record.numMounts = r.numMounts;
    m_record.numLoads = r.numLoads;
    m_record.numSoftErrors = r.numSoftErrors;
    m_record.numHardErrors = r.numHardErrors;
    m_record.mediaGroupId = r.mediaGroupId;
    m_record.mediaId = r.mediaId;
    m_record.currentWriters = r.currentWriters;
    m_record.currentReaders = r.currentReaders;
    m_record.maxWriters = r.maxWriters;
    m_record.maxReaders = r.maxReaders;
    m_record.mountPathId = r.mountPathId;
    copyField(m_record.volumeName, r.volumeName);
}

// A failed load is not remembered, so each getter called after it makes another attempt.
bool KXMMvolInfo::loaded() { return m_recordLoaded || getVolumeInfo() == 0; }

// Takes the field as a member pointer, so it is read only after loaded() has run; passing the
// value itself would read it before the load.
template <class T>
T KXMMvolInfo::loadedOr(T VolumeRecord::*field, T fallback) {
    return loaded() ? m_record.*field : fallback;
}

// For status, media type and recording format the fallback is 0, so a failed load looks like a
// stored 0. The other numeric getters fall back to -1.
unsigned int KXMMvolInfo::getStatus() { return loadedOr(&VolumeRecord::status, 0u); }
int KXMMvolInfo::getMediaType() { return loadedOr(&VolumeRecord::mediaType, 0); }
int KXMMvolInfo::getPlatform() { return loadedOr(&VolumeRecord::platform, -1); }
int KXMMvolInfo::getRecordingFormat() { return loadedOr(&VolumeRecord::recordingFormat, 0); }
int KXMMvolInfo::getChunkSize() { return loadedOr(&VolumeRecord::chunkSize, -1); }
int KXMMvolInfo::getMinSpaceRequired() { return loadedOr(&VolumeRecord::minSpaceRequired, -1); }
// The type is spelled out because T would be deduced as int64_t from the field and as int from -1,
// which does not compile.
long long KXMMvolInfo::getBlockSize() { return loadedOr<int64_t>(&VolumeRecord::blockSize, -1); }
long long KXMMvolInfo::getCapacity() { return loadedOr<int64_t>(&VolumeRecord::capacity, -1); }
long long KXMMvolInfo::getNumLogicalBytes() { return loadedOr<int64_t>(&VolumeRecord::logicalBytes, -1); }
long long KXMMvolInfo::getNumPhysicalBytes() { return loadedOr<int64_t>(&VolumeRecord::physicalBytes, -1); }
// The figure is in kilobytes, the unit in which the record keeps free space.
long long KXMMvolInfo::getNumFreeBytes() { return loadedOr<int64_t>(&VolumeRecord::freeSpaceKB, -1); }
int KXMMvolInfo::getNumFiles() { return loadedOr(&VolumeRecord::numFiles, -1); }
int KXMMvolInfo::getNumActiveFiles() { return loadedOr(&VolumeRecord::numActiveFiles, -1); }
int KXMMvolInfo::getCurrentTapePosition() { return loadedOr(&VolumeRecord::currentTapePosition, -1); }
int KXMMvolInfo::getNumRestores() { return loadedOr(&VolumeRecord::numRestores, -1); }
int KXMMvolInfo::getNumBackups() { return loadedOr(&VolumeRecord::numBackups, -1); }
int KXMMvolInfo::getNumMounts() { return loadedOr(&VolumeRecord::numMounts, -1); }
int KXMMvolInfo::getNumLoads() { return loadedOr(&VolumeRecord::numLoads, -1); }
int KXMMvolInfo::getNumSoftErrors() { return loadedOr(&VolumeRecord::numSoftErrors, -1); }
int KXMMvolInfo::getNumHardErrors() { return loadedOr(&VolumeRecord::numHardErrors, -1); }
int KXMMvolInfo::getMediaID() { return loadedOr(&VolumeRecord::mediaId, -1); }
int KXMMvolInfo::getMediaGroupID() { return loadedOr(&VolumeRecord::mediaGroupId, -1); }
int KXMMvolInfo::getCurrentReaders() { return loadedOr(&VolumeRecord::currentReaders, -1); }
int KXMMvolInfo::getCurrentWriters() { return loadedOr(&VolumeRecord::currentWriters, -1); }
int KXMMvolInfo::getMaxReaders() { return loadedOr(&VolumeRecord::maxReaders, -1); }
int KXMMvolInfo::getMaxWriters() { return loadedOr(&VolumeRecord::maxWriters, -1); }
int KXMMvolInfo::getMountPathID() { return loadedOr(&VolumeRecord::mountPathId, -1); }

// An empty name counts as a failure, just like a record that could not be loaded, so 0 means that
// the caller's string holds a real name.
int KXMMvolInfo::getVolumeName(std::string& name) {
    // A copy that memory runs out for fails too (the event alone), the caller's string untouched.
    if (!loaded() || m_record.volumeName[0] == '\0' ||
        !buildWithoutThrowing(*this, NoMemory::EventOnly, [&] { name = m_record.volumeName; })) {
        return -1;
    }
    return 0;
}

// ---- counters ----

// Called once per block by a data mover: between two sends it only adds and reads the clock.
int KXMMvolInfo::incrNumPhysicalBytes(long long bytes, long long freeBytes) {
    // Bytes are counted twice: in the record for the getters and in the accumulator for the next
    // send.
    addCount<int64_t>(m_record.physicalBytes, bytes);
    addCount<int64_t>(m_physicalBytesToSend, bytes);
    const int64_t now = kxmm_detail::clockSeconds();
    // A value of -1 means that the caller does not know the free space, so it is estimated from
    // the bytes written: a block of 65536 takes off 64 KB. The figure to be sent stays as it was.
    if (freeBytes == -1) {
        subtractCount<int64_t>(m_record.freeSpaceKB, bytes / kKilobyte);
    } else {
        // A known free space replaces the estimate: 10485760 bytes become 10240 KB in the record
        // and 10 MB for the request.
        m_record.freeSpaceKB = static_cast<int64_t>(static_cast<unsigned long long>(freeBytes) / kKilobyte);
        m_freeSpaceToSendMB = m_record.freeSpaceKB / kKilobyte;
    }
    m_dataPending = true;
    // At exactly 300 seconds nothing is sent yet; at 301 the group goes out. The 0 returned here
    // means counted, not sent.
    if (now - m_lastDataFlush <= kDataFlushSeconds) {
        return 0;
    }
    if (incrVolDataCounters() != 0) {
        // The clock is not moved, so the next addition tries again.
        event().debug("Error in updating volume data counters on HX.");
        return -1;
    }
    // Takes the time read at the start of the call, so the next interval does not include the
    // duration of the exchange.
    m_lastDataFlush = now;
    return 0;
}

// Never sends by itself: the bytes wait for a send of the data group, set off by
// incrNumPhysicalBytes or sendPending.
int KXMMvolInfo::incrNumLogicalBytes(long long bytes) {
    addCount<int64_t>(m_record.logicalBytes, bytes);
    addCount<int64_t>(m_logicalBytesToSend, bytes);
    m_dataPending = true;
    return 0;
}

// Sets only the figure for the next request; the free space in the record, and so getNumFreeBytes,
// does not change.
int KXMMvolInfo::setFreeBytesMB(long long megabytes) {
    m_freeSpaceToSendMB = megabytes;
    m_dataPending = true;
    return 0;
}

// File changes are sent at once instead of at intervals. If the exchange fails, the count stays in
// the accumulator: 3 files added without success and then 2 more go out together as 5.
int KXMMvolInfo::changeFiles(int count, bool removing) {
    if (removing) {
        subtractCount<int32_t>(m_record.numFiles, count);
        // Removals make the accumulator negative, so additions and removals share one signed
        // field: adding 1 and removing 3 leaves -2.
        subtractCount<int32_t>(m_filesToSend, count);
    } else {
        addCount<int32_t>(m_record.numFiles, count);
        addCount<int32_t>(m_filesToSend, count);
    }
    m_filePending = true;
    if (incrVolFileCounter() != 0) {
        event().debug("Error in updating volume file counter on HX.");
        return -1;
    }
    return 0;
}

int KXMMvolInfo::incrNumFiles(int count) { return changeFiles(count, false); }

int KXMMvolInfo::decrNumFiles(int count, int qualifier, unsigned long) {
    // Must be set before changeFiles, which sends within the same call and puts the qualifier into
    // the request.
    m_fileQualifier = qualifier;
    return changeFiles(count, true);
}

// Counts add up but the qualifier is replaced, so a request carries the sum with the qualifier of
// the latest call. Nothing is sent here; the error group waits for its send.
int KXMMvolInfo::incrSoftErrors(int count, int qualifier) {
    addCount<int32_t>(m_record.numSoftErrors, count);
    addCount<int32_t>(m_softErrorsToSend, count);
    m_softErrorQualifier = qualifier;
    m_errorPending = true;
    return 0;
}

// Keeps its own count and qualifier, but shares the pending flag with the soft errors, since one
// request carries both.
int KXMMvolInfo::incrHardErrors(int count, int qualifier) {
    addCount<int32_t>(m_record.numHardErrors, count);
    addCount<int32_t>(m_hardErrorsToSend, count);
    m_hardErrorQualifier = qualifier;
    m_errorPending = true;
    return 0;
}

// Collects a net change: one reader added and one removed give 0, yet the group stays pending and
// is still sent. The current reader count in the record is not changed.
int KXMMvolInfo::incrReaderCount() {
    addCount<int32_t>(m_readerDelta, 1);
    m_reservePending = true;
    return 0;
}

int KXMMvolInfo::decrReaderCount() {
    addCount<int32_t>(m_readerDelta, -1);
    m_reservePending = true;
    return 0;
}

int KXMMvolInfo::incrWriterCount() {
    addCount<int32_t>(m_writerDelta, 1);
    m_reservePending = true;
    return 0;
}

// Works on the writer half of the reservation group; both halves go out in one request.
int KXMMvolInfo::decrWriterCount() {
    addCount<int32_t>(m_writerDelta, -1);
    m_reservePending = true;
    return 0;
}

// Marks nothing as pending: the time travels with the next file-count request and is repeated in
// later ones until it is set again or initValues clears it.
void KXMMvolInfo::setWriteTime(long long writeTime, int qualifier) {
    m_writeTime = writeTime;
    m_writeTimeQualifier = qualifier;
}

// Waits for the next file-count request, which carries the flag and value and then clears them;
// setting it does not make the group pending.
void KXMMvolInfo::setMediaWorm(int value) {
    m_wormFlag = 1;
    m_wormValue = value;
}

// ---- sends of the counter groups ----

// Fills the request from the accumulators, exchanges, and on a successful exchange takes off what the
// request carried (before the header check: a service error does not bring the counts back). A failed
// exchange keeps everything for the next send.
template <class Req, class Resp, class Fill, class Sent>
int KXMMvolInfo::sendGroup(MMMessage<Req> requestType, MMMessage<Resp> responseType, Fill fill, Sent sent) {
    KXMMExchange ex(*this, requestType, responseType);
    // The request is filled before the exchange and then passed to sent as const, so the amounts
    // taken off are exactly those that went out.
    fill(ex.req);
    return ex.runCopyingFirst([&] { sent(static_cast<const Req&>(ex.req)); });
}

int KXMMvolInfo::incrVolDataCounters() {
    return sendGroup(
        MM_INCR_VOL_DATA_COUNTERS_REQ, MM_INCR_VOL_DATA_COUNTERS_RESP,
        [this](REL100MMIncrVolDataCountersReq& q) {
            q.volumeId = m_volumeId;
            // Only whole megabytes can be sent: 1572864 bytes give 1, and the other 524288 stay in
            // the accumulator.
            q.physicalDataMB = wholeMegabytes(m_physicalBytesToSend);
            q.logicalDataMB = wholeMegabytes(m_logicalBytesToSend);
            // An absolute figure rather than a change, so it is not taken off after the send.
            q.freeSpaceMB = m_freeSpaceToSendMB;
        },
        [this](const REL100MMIncrVolDataCountersReq& q) {
            // What is left below a megabyte (or beyond what one request carries) goes with the next send.
            m_physicalBytesToSend -= int64_t{q.physicalDataMB} * kMegabyte;
            m_logicalBytesToSend -= int64_t{q.logicalDataMB} * kMegabyte;
            // Still pending only if another whole megabyte is waiting, which happens when the
            // amount exceeded what the 32-bit field carries. A smaller remainder would send zeros,
            // so it waits for the next addition.
            m_dataPending = wholeMegabytes(m_physicalBytesToSend) != 0 || wholeMegabytes(m_logicalBytesToSend) != 0;
            // Makes the next getter fetch the service's totals instead of serving the local sums.
            m_recordLoaded = false;
        });
}

// Sends soft and hard errors together, each with its own qualifier; a kind without new errors goes
// out as 0.
int KXMMvolInfo::incrVolErrorCounters() {
    return sendGroup(
        MM_INCR_VOL_ERROR_COUNTERS_REQ, MM_INCR_VOL_ERROR_COUNTERS_RESP,
        [this](MMIncrVolErrorCountersReq& q) {
            q.volumeId = m_volumeId;
            q.softErrors = m_softErrorsToSend;
            q.softErrorQualifier = m_softErrorQualifier;
            q.hardErrors = m_hardErrorsToSend;
            q.hardErrorQualifier = m_hardErrorQualifier;
        },
        [this](const MMIncrVolErrorCountersReq& q) {
            // Takes off what was carried instead of setting 0, the same rule as in the other
            // groups. The qualifiers are kept.
            subtractCount<int32_t>(m_softErrorsToSend, q.softErrors);
            subtractCount<int32_t>(m_hardErrorsToSend, q.hardErrors);
            m_errorPending = false;
            m_recordLoaded = false;
        });
}

// Sends the net reader and writer changes, which may be negative. Unlike the data and error groups
// it leaves the loaded record valid.
int KXMMvolInfo::incrVolReserveCounters() {
    return sendGroup(
        MM_INCR_VOL_RESERVE_COUNTERS_REQ, MM_INCR_VOL_RESERVE_COUNTERS_RESP,
        [this](MMIncrVolReserveCountersReq& q) {
            q.volumeId = m_volumeId;
            q.readerDelta = m_readerDelta;
            q.writerDelta = m_writerDelta;
        },
        [this](const MMIncrVolReserveCountersReq& q) {
            subtractCount<int32_t>(m_readerDelta, q.readerDelta);
            subtractCount<int32_t>(m_writerDelta, q.writerDelta);
            m_reservePending = false;
        });
}

int KXMMvolInfo::incrVolFileCounter() {
    return sendGroup(
        MM_INCR_VOL_FILE_COUNTER_REQ, MM_INCR_VOL_FILE_COUNTER_RESP,
        [this](MMIncrVolFileCounterReq& q) {
            // The context comes from the session; without one the request carries 0.
            q.contextId = session() != nullptr ? session()->getContextID() : 0;
            q.volumeId = m_volumeId;
            q.files = m_filesToSend;
            q.fileQualifier = m_fileQualifier;
            q.writeTime.qualifier = m_writeTimeQualifier;
            q.writeTime.writeTime = m_writeTime;
            q.wormFlag = m_wormFlag;
            q.wormValue = m_wormValue;
            // A WORM setting goes out at most once, whatever the exchange gives.
            m_wormFlag = 0;
            m_wormValue = -1;
        },
        [this](const MMIncrVolFileCounterReq& q) {
            subtractCount<int32_t>(m_filesToSend, q.files);
            // The qualifier belongs to the removal just sent, so it goes back to -1; after a
            // failed exchange it is kept for the retry along with the count.
            m_fileQualifier = -1;
            m_filePending = false;
        });
}

// ---- operations on the volume at the service ----

int KXMMvolInfo::setVolAttributes(int attribute, long long value) {
    KXMMExchange ex(*this, MM_SET_VOL_ATTRIBUTES_REQ, MM_SET_VOL_ATTRIBUTES_RESP);
    ex.req.volumeId = m_volumeId;
    ex.req.status = m_record.status;
    ex.req.attribute = attribute;
    ex.req.value = value;
    return ex.run();
}

// The new status stays in the object whatever the send gives.
int KXMMvolInfo::mark(uint32_t status, int attribute, long long value) {
    // Must come before the call, because setVolAttributes takes the status from the record.
    m_record.status = status;
    return setVolAttributes(attribute, value);
}

// Only this variant passes on an attribute and value from the caller; the other three send 0 for
// both.
int KXMMvolInfo::markFull(int attribute, long long value) { return mark(MM_VOL_STATUS_FULL, attribute, value); }
int KXMMvolInfo::markReadOnly() { return mark(MM_VOL_STATUS_READ_ONLY, 0, 0); }
int KXMMvolInfo::markBad() { return mark(MM_VOL_STATUS_BAD, 0, 0); }
int KXMMvolInfo::markAppendAble() { return mark(MM_VOL_STATUS_APPENDABLE, 0, 0); }

// Shared by setting and resetting. The marker goes out as a 32-bit value, and result is written
// only once the exchange has succeeded, even if the header then reports an error.
int KXMMvolInfo::setFileMarkerValue(long marker, int qualifier, long long& result) {
    KXMMExchange ex(*this, MM_SET_VOL_FILE_MARKER_REQ, MM_SET_VOL_FILE_MARKER_RESP);
    ex.req.volumeId = m_volumeId;
    ex.req.fileMarker = static_cast<int32_t>(marker);
    ex.req.markerQualifier = qualifier;
    return ex.runCopyingFirst([&] { result = ex.resp.result; });
}

int KXMMvolInfo::setFileMarker(long marker, int qualifier, long long& result) {
    return setFileMarkerValue(marker, qualifier, result);
}

// Resetting means setting the marker to -1; the value that comes back is not passed on.
int KXMMvolInfo::resetFileMarker(int qualifier) {
    long long ignored = 0;
    return setFileMarkerValue(-1, qualifier, ignored);
}

// When the exchange fails, both outputs keep what the caller had in them.
int KXMMvolInfo::getFileMarker(long& marker, int& qualifier) {
    KXMMExchange ex(*this, MM_GET_VOL_FILE_MARKER_REQ, MM_GET_VOL_FILE_MARKER_RESP);
    ex.req.volumeId = m_volumeId;
    return ex.runCopyingFirst([&] {
        marker = ex.resp.fileMarker;
        qualifier = ex.resp.markerQualifier;
    });
}

int KXMMvolInfo::checkFileMarker(long long marker, int& result, char* text, int size) {
    // The text is an optional output: without a buffer of at least one character none is written.
    const bool wantText = text != nullptr && size >= 1;
    // The outputs get defined values before the exchange, so after a failure the caller finds 0
    // and an empty text.
    result = 0;
    if (wantText) {
        text[0] = '\0';
    }
    KXMMExchange ex(*this, MM_CHECK_FILE_MARKER_ON_VOL_REQ, MM_CHECK_FILE_MARKER_ON_VOL_RESP);
    ex.req.fileMarker = marker;
    ex.req.volumeId = m_volumeId;
    return ex.runCopyingFirst([&] {
        result = ex.resp.result;
        // A text is handed over only with a nonzero result; with a result of 0 the buffer stays
        // empty.
        if (result != 0 && ex.resp.text != nullptr && wantText) {
            // Leaves room for the terminator: with a size of 8 at most 7 characters are copied,
            // and a longer text is cut.
            const size_t n = strnlen(ex.resp.text, static_cast<size_t>(size) - 1);
            std::memcpy(text, ex.resp.text, n);
            text[n] = '\0';
        }
    });
}

// Serves the requests whose only input is the volume id; the message pair decides what is updated.
template <class Req, class Resp>
int KXMMvolInfo::stampVolume(MMMessage<Req> requestType, MMMessage<Resp> responseType) {
    KXMMExchange ex(*this, requestType, responseType);
    ex.req.volumeId = m_volumeId;
    return ex.run();
}

int KXMMvolInfo::UpdateLastRestoreTime() {
    return stampVolume(MM_UPDATE_VOL_LAST_RESTORE_TIME_REQ, MM_UPDATE_VOL_LAST_RESTORE_TIME_RESP);
}

int KXMMvolInfo::UpdateLastBackupTime() {
    return stampVolume(MM_UPDATE_VOL_LAST_BACKUP_TIME_REQ, MM_UPDATE_VOL_LAST_BACKUP_TIME_RESP);
}

int KXMMvolInfo::setVolumeCClip(int id, const char* cclip) {
    // A cut address would name another object: a text that does not fit is refused, not shortened.
    if (cclip == nullptr || strnlen(cclip, sizeof(MMSetVolumeCClipReq::cclip)) >= sizeof(MMSetVolumeCClipReq::cclip)) {
        refuseArgument("setVolumeCClip", "the address is null or too long");
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_VOLUME_CCLIP_REQ, MM_SET_VOLUME_CCLIP_RESP);
    ex.req.id = id;
    copyField(ex.req.cclip, cclip);
    return ex.run();
}

// The data-metrics exchange shared with the media class: a service error fails the operation and a read
// hands out the metrics of the answer.
int KXMMvolInfo::getDataMetricsForVolume(int volumeId, int& upload, int& download) {
    // Works on the volume id passed in, not on the object's own. The two zeros stand in the places
    // for upload and download amounts, which a read does not supply.
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_READ, MM_DATA_METRICS_VOLUME, volumeId, 0, 0, &upload,
                                 &download);
}

// No output pointers are passed, so only the return value comes back.
int KXMMvolInfo::setDataMetricsForVolume(int volumeId, int upload, int download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_SET, MM_DATA_METRICS_VOLUME, volumeId, upload, download);
}

// The amount goes in the upload place and the download place gets 0; the operation code says that
// it is added.
int KXMMvolInfo::incrUploadDataForVolume(int volumeId, int amount) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_UPLOAD, MM_DATA_METRICS_VOLUME, volumeId, amount, 0);
}

// The reverse of incrUploadDataForVolume: an amount of 500 is passed as upload 0 and download 500.
int KXMMvolInfo::incrDownloadDataForVolume(int volumeId, int amount) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_DOWNLOAD, MM_DATA_METRICS_VOLUME, volumeId, 0, amount);
}

// Serves both public variants: a null request id means the plain one, which sends no id and writes
// no debug lines.
int KXMMvolInfo::sendVolumeSizes(std::vector<MMVolumeSize>& sizes, const std::string* requestId) {
    static constexpr const char* kFunction = "KXMMvolInfo::setVolumeSizeWithReqId";
    KXMMExchange ex(*this, MM_SET_VOLUME_SIZE_REQ, MM_SET_VOLUME_SIZE_RESP);
    // An empty list is refused without an exchange, so a caller with nothing to report gets -1,
    // not success.
    if (sizes.empty()) {
        if (requestId != nullptr) {
            event().Debug(kFunction, "Volume list is empty, will not send size update to MM");
        }
        refuseArgument(requestId != nullptr ? "setVolumeSizeWithReqId" : "setVolumeSize", "the volume list is empty");
        return -1;
    }
    // The request only points to the id and the entries, so both owners are declared at function
    // level and live until the exchange is over.
    std::unique_ptr<char[]> requestIdCopy;
    if (requestId != nullptr) {
        if (!dupText(*this, requestId->c_str(), requestIdCopy, NoMemory::EventAndError)) {
            return -1;
        }
    }
    std::unique_ptr<MMVolumeSize[]> entries;
    if (!copyListIn(*this, sizes, entries, ex.req.sizes, NoMemory::EventAndError)) {
        return -1;
    }
    ex.req.requestId = requestIdCopy.get();
    // Exchange and header check are separate steps here, so the debug line is written only for a
    // failed exchange and not for an error reported by the service.
    if (ex.exchange() != 0) {
        if (requestId != nullptr) {
            event().Debug(kFunction, "Got failure response for size update request.");
        }
        return -1;
    }
    return ex.checkHeader();
}

int KXMMvolInfo::setVolumeSize(std::vector<MMVolumeSize>& sizes) { return sendVolumeSizes(sizes, nullptr); }

int KXMMvolInfo::setVolumeSizeWithReqId(std::vector<MMVolumeSize>& sizes, const std::string& requestId) {
    return sendVolumeSizes(sizes, &requestId);
}

int KXMMvolInfo::getCacheMPIdForVolume(unsigned long long firstId, unsigned long long secondId,
                                       std::map<unsigned long long, unsigned long long>& ids) {
    KXMMExchange ex(*this, MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ, MM_GET_CACHE_MP_ID_FOR_VOLUME_RESP);
    ex.req.firstId = firstId;
    ex.req.secondId = secondId;
    // The result is nonzero for a failed exchange and for a service error alike; this flag, set
    // only when the copying step runs, tells them apart for the debug line.
    bool exchanged = false;
    // The answer is added to what the map holds, whatever the header says.
    const int result = ex.runCopyingFirst([&] {
        exchanged = true;
        return buildWithoutThrowing(*this, NoMemory::EventOnly, [&] {
            const MMVolCacheMPEntry* entries = ex.resp.entries.items;
            for (int32_t i = 0; i < listCount(ex.resp.entries); ++i) {
                // A key already in the map gets the new value, and if the answer repeats a key the
                // last entry wins. Entries stored before memory runs out stay in the map.
                ids[entries[i].key] = entries[i].value;
            }
        });
    });
    if (!exchanged) {
        event().Debug("KXMMvolInfo::getCacheMPIdForVolume", "Failed to get the cache mount paths of volume [%llu]",
                      firstId);
    }
    return result;
}

// Shared by the two notices below. The record carries just the text and numbers passed in; the
// object's own volume id is not part of it.
template <class Rec>
int KXMMvolInfo::sendNotice(MMMessage<Rec> type, const char* text, unsigned long value, int third) {
    KXMMOneWay ow(*this, type, SessionLock::None);
    ow.stamp();
    // The record points to this copy, which therefore has to outlive send(). If it cannot be made,
    // nothing is sent and the result is -1.
    std::unique_ptr<char[]> textCopy;
    if (!dupText(*this, text, textCopy, NoMemory::EventAndError)) {
        return -1;
    }
    ow.rec.text = textCopy.get();
    // The field has 32 bits, so only the low 32 bits of the value go out where unsigned long is
    // wider.
    ow.rec.value = static_cast<uint32_t>(value);
    ow.rec.third = third;
    return ow.send();
}

int KXMMvolInfo::recycleVolume(char* text, unsigned long value, int third) {
    return sendNotice(MM_RECYCLE_VOLUME, text, value, third);
}

// Differs from recycleVolume only in the message type; the arguments take the same places in the
// record.
int KXMMvolInfo::removeArchFile(char* text, unsigned long value, int third) {
    return sendNotice(MM_REMOVE_ARCH_FILE, text, value, third);
}
