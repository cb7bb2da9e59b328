// Every list operation of the drive, drive-pool, drive-control-path and master-pool classes against the
// replies a decoder can hand them (see sim/testing/HostileReplies.h).

#include <list>
#include <string>
#include <type_traits>
#include <vector>

#include "drives/KXMMMasterDrivePool.h"
#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdriveInfo.h"
#include "drives/KXMMdrivePoolInfo.h"
#include "drives/MMDcpRecords.h"
#include "drives/MMDrivePoolRecords.h"
#include "drives/MMDriveRecords.h"
#include "drives/MMMasterPoolRecords.h"
#include "drives/tests/NDMPHostShape.h"
#include "sim/testing/Callable.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::drivesrows {

// The id given to the pool object in the drive-pool rows; createPoolRow goes without, since its
// pool does not exist yet.
constexpr int kPoolId = 5;
// The drive-pool object keeps the pool's name (a heap text of the reply) in a field of this width.
constexpr size_t kPoolNameWidth = 1024;

// The drive counters and thresholds: the drive type's name is handed out as a text.
Shape<MMSdriveThresholds> counters() { return Shape<MMSdriveThresholds>().text(&MMSdriveThresholds::driveTypeName); }

// Used for the formats of a drive and of a drive pool alike. As with the other shapes here, one
// description both builds the reply and checks what the caller got, so a text field missing from
// it is left out on both sides.
Shape<MMSRecordFormats> formats() { return Shape<MMSRecordFormats>().text(&MMSRecordFormats::formatName); }

// Describes the entries of a host's drive list and of the pool record's drive and free-drive
// lists.
Shape<MMDriveInfo> drive() { return Shape<MMDriveInfo>().text(&MMDriveInfo::text1).text(&MMDriveInfo::text2); }

// The key is an ordinal because drivePathsRow looks the paths up by the keys 1 to kCarried;
// entries without distinct keys could not be told apart there.
Shape<MMDcpInfo2> path() {
    return Shape<MMDcpInfo2>()
        .ordinal(&MMDcpInfo2::key)
        .text(&MMDcpInfo2::dcpName)
        .text(&MMDcpInfo2::hostName)
        .text(&MMDcpInfo2::scsiAddress)
        .text(&MMDcpInfo2::accessPath);
}

// Counters and thresholds are two embedded records of the same type, so the one shape is nested
// twice, and the type's name is covered in both.
Shape<MMDriveInfoEx> driveEx() {
    return Shape<MMDriveInfoEx>()
        .text(&MMDriveInfoEx::driveName)
        .text(&MMDriveInfoEx::driveAliasName)
        .part(&MMDriveInfoEx::counters, counters())
        .part(&MMDriveInfoEx::thresholds, counters())
        .text(&MMDriveInfoEx::libraryName)
        .text(&MMDriveInfoEx::libraryAliasName)
        .text(&MMDriveInfoEx::manufacturer)
        .text(&MMDriveInfoEx::model)
        .text(&MMDriveInfoEx::description)
        .text(&MMDriveInfoEx::serialNumber)
        .text(&MMDriveInfoEx::WWN)
        .text(&MMDriveInfoEx::GUID)
        .text(&MMDriveInfoEx::privateData);
}

// A different record from MMDriveInfo, although the text fields have the same names; driveList2Row
// uses this one.
Shape<MMDriveInfo2> driveInfo2() { return Shape<MMDriveInfo2>().text(&MMDriveInfo2::text1).text(&MMDriveInfo2::text2); }

// Nested in both the pool record and the fat pool list.
Shape<MMCostCategoryInfo> costCategory() {
    return Shape<MMCostCategoryInfo>().text(&MMCostCategoryInfo::firstText).text(&MMCostCategoryInfo::secondText);
}

// The int32 fields are not marked, as they can neither run past an end nor point anywhere; the
// name is the one field that needs a terminator.
Shape<MMMasterDrivePoolInfo> masterPool() { return Shape<MMMasterDrivePoolInfo>().text(&MMMasterDrivePoolInfo::name); }

// ---- the drive class ----

HostileRow driveRecordRow() {
    // The formats are a list reached through a pointer, with a count of its own, while counters
    // and thresholds lie inside the record as parts.
    const Shape<MMGetDriveInfoResp> record = Shape<MMGetDriveInfoResp>()
                                                 .text(&MMGetDriveInfoResp::driveName)
                                                 .text(&MMGetDriveInfoResp::driveAliasName)
                                                 .part(&MMGetDriveInfoResp::counters, counters())
                                                 .part(&MMGetDriveInfoResp::thresholds, counters())
                                                 .text(&MMGetDriveInfoResp::libraryName)
                                                 .text(&MMGetDriveInfoResp::libraryAliasName)
                                                 .text(&MMGetDriveInfoResp::manufacturer)
                                                 .text(&MMGetDriveInfoResp::model)
                                                 .text(&MMGetDriveInfoResp::description)
                                                 .text(&MMGetDriveInfoResp::serialNumber)
                                                 .text(&MMGetDriveInfoResp::WWN)
                                                 .text(&MMGetDriveInfoResp::scsiAddress)
                                                 .text(&MMGetDriveInfoResp::accessPath)
                                                 .list(&MMGetDriveInfoResp::formats, formats())
                                                 .text(&MMGetDriveInfoResp::GUID)
                                                 .text(&MMGetDriveInfoResp::privateData);
    // A row joins the operation, the scripted answer to its request type, and a function that
    // makes the call and hands the results to Received for checking.
    return {kxclaims::op<&KXMMdriveInfo::getDriveInfo>, answerWith<MMGetDriveInfoResp>(MM_GET_DRIVE_INFO_REQ, record),
            [](Received& got, auto op) {
                // The drive is built with an id of its own, unlike the object in driveListRow,
                // because the operation loads this one drive's record into the object.
                KXMMdriveInfo d(7, KXMMPlatform::Client);
                // Comes after the object is built and before the operation in each row, so that
                // what is observed belongs to the call under test.
                got.start(d);
                // The result is held back and reported after the list has been handed out;
                // poolRecordRow keeps the same order.
                const int loaded = op(d, -1);
                // The returned array is the caller's and has to go back through
                // deleteRecordingFormats at the end of the row.
                MMSRecordFormats* list = got.handOut(d, [&] { return d.getRecordingFormats(); });
                got.outcome(d, loaded);
                // The accessors point into the object's fields.
                got.text(d.getDriveName(), sizeof(MMGetDriveInfoResp::driveName), "driveName");
                // The limit is the width of the field in the response, terminator included. Taking
                // it with sizeof keeps the check in step with the record when a width changes.
                got.text(d.getDriveAliasName(), sizeof(MMGetDriveInfoResp::driveAliasName), "driveAliasName");
                got.text(d.getLibName(), sizeof(MMGetDriveInfoResp::libraryName), "libraryName");
                got.text(d.getLibAliasName(), sizeof(MMGetDriveInfoResp::libraryAliasName), "libraryAliasName");
                got.text(d.getManufacturer(), sizeof(MMGetDriveInfoResp::manufacturer), "manufacturer");
                got.text(d.getModel(), sizeof(MMGetDriveInfoResp::model), "model");
                got.text(d.getDescription(), sizeof(MMGetDriveInfoResp::description), "description");
                got.text(d.getSerialNumber(), sizeof(MMGetDriveInfoResp::serialNumber), "serialNumber");
                got.text(d.getDriveGUID(), sizeof(MMGetDriveInfoResp::GUID), "GUID");
                got.text(d.getWWN(), sizeof(MMGetDriveInfoResp::WWN), "WWN");
                got.text(d.getPrivateData(), sizeof(MMGetDriveInfoResp::privateData), "privateData");
                // The type's name lies in the nested MMSdriveThresholds and not in the response
                // itself, so the width is taken from there.
                got.text(d.getType(), sizeof(MMSdriveThresholds::driveTypeName), "driveTypeName");
                // -1 is the accessor's failure value, not a count.
                const int n = list != nullptr ? d.getNumFormats() : 0;
                got.count(n, "formats");
                // With no list n is 0, so no entry is looked at; otherwise each of the n entries
                // is checked against the shape that built the reply.
                got.entries(list, n, formats(), "formats");
                // Comes last because the checks above read the array. It is called with a null
                // list too, when the hand-out failed.
                d.deleteRecordingFormats(list);
            }};
}

// Builds the row for a drive operation that fills a list and a count. Resp must have a list member
// called drives, get adapts the operation's own argument order, and release is the method that
// frees that entry type, taking the pointer by reference.
template <class Resp, class Entry, class Named, class Get>
HostileRow driveListRow(const Named& name, unsigned long requestType, Shape<Entry> entry, Get get,
                        void (KXMMdriveInfo::*release)(Entry*&)) {
    // Entry, get and release are captured by value because the function runs long after this one
    // has returned.
    return {name, answerWith<Resp>(requestType, Shape<Resp>().list(&Resp::drives, entry)),
            [entry, get, release](Received& got, auto... operation) {
                KXMMdriveInfo d(KXMMPlatform::Client);
                got.start(d);
                // Starts as null with a count of 0, so an operation that fails without touching
                // its outputs is checked as an empty list and not as stray memory.
                Entry* list = nullptr;
                int count = 0;
                // The operation goes in ahead of the object, yet get takes it as its last
                // parameter; callGiving sees to the order.
                got.outcome(d, kxclaims::callGiving(get, operation..., d, list, count));
                got.count(count);
                got.entries(list, count, entry);
                (d.*release)(list);
            }};
}

// The path accessors of the drive class, which reads the drive's paths through the path class on its
// own session. The result tells whether the first path can be found.
HostileRow drivePathsRow() {
    // The label sets this row apart by what it examines, since the operation's own result says
    // nothing here and the accessors are what is tested.
    return {kxclaims::op<&KXMMdriveInfo::getDcpInfo>.which("path accessors"),
            answerWith<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ,
                                         Shape<MMGetDcpListResp>().list(&MMGetDcpListResp::entries, path())),
            [](Received& got, auto op) {
                // The drive gets a pointer to this session, so the session is declared first and
                // is destroyed after the drive.
                MLMMessageInstance session;
                session.setPlatformType(KXMMPlatform::Client);
                KXMMdriveInfo d(7, &session);
                got.start(d);
                (void)op(d);  // always 0: the accessors tell what was found
                // GetDcpListIndex gives a negative index for a key that it does not find. Finding
                // key 1 is therefore reported as 0 and not finding it as -1.
                got.outcome(d, d.GetDcpListIndex(1) >= 0 ? 0 : -1);
                int found = 0;
                // Walks the keys that a full reply carries. If just keys 1 and 2 are found, found
                // ends at 2, which is then checked as the count of paths.
                for (int key = 1; key <= static_cast<int>(kCarried); ++key) {
                    found += d.GetDcpListIndex(key) >= 0 ? 1 : 0;
                    // Names the key in a failure message, as in "key 2 hostName".
                    const std::string at = "key " + std::to_string(key) + " ";
                    // The accessors are called for keys that were not found as well, so what they
                    // answer for a missing path is tested too.
                    got.text(d.getDcpName(key), sizeof(MMDcpInfo2::dcpName), at + "dcpName");
                    got.text(d.getScsiID(key), sizeof(MMDcpInfo2::scsiAddress), at + "scsiAddress");
                    got.text(d.getAccessPath(key), sizeof(MMDcpInfo2::accessPath), at + "accessPath");
                    got.text(d.getHost(key), sizeof(MMDcpInfo2::hostName), at + "hostName");
                    // The path record has no port field, so the limit is the width of the SCSI
                    // address.
                    got.text(d.getScsiPort(key), sizeof(MMDcpInfo2::scsiAddress), at + "scsiPort");
                }
                got.count(found, "paths found");
            }};
}

// ---- the path class ----

HostileRow dcpListRow() {
    // Asks the path class directly with the same request and the same reply that drivePathsRow
    // reaches through a drive object.
    return {kxclaims::op<&KXMMdcpInfo::getDcpList>,
            answerWith<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ,
                                         Shape<MMGetDcpListResp>().list(&MMGetDcpListResp::entries, path())),
            [](Received& got, auto op) {
                KXMMdcpInfo dcp(KXMMPlatform::Client);
                got.start(dcp);
                int count = 0;
                MMDcpInfo2* list = op(dcp, 7, "host01", count);
                // The operation returns the list itself and no status, so a null list is what
                // counts as failure.
                got.outcome(dcp, list != nullptr ? 0 : -1);
                got.count(count);
                got.entries(list, count, path());
                // The list belongs to the caller and goes back through the path class once its
                // entries have been checked.
                dcp.deleteDcpList(list);
            }};
}

HostileRow dcpInfoRow() {
    // The path is one part inside the response and is copied into a record of the caller's, so
    // there is neither a count to check nor anything to release.
    return {kxclaims::op<&KXMMdcpInfo::getDcpInfo>,
            answerWith<MMGetDcpInfo2Resp>(MM_GET_DCP_INFO2_REQ,
                                          Shape<MMGetDcpInfo2Resp>().part(&MMGetDcpInfo2Resp::info, path())),
            [](Received& got, auto op) {
                KXMMdcpInfo dcp(KXMMPlatform::Client);
                got.start(dcp);
                // Zeroed first, so that after a failed call the record check reads empty texts and
                // not uninitialised bytes.
                MMDcpInfo2 entry{};
                got.outcome(dcp, op(dcp, 3, entry));
                got.record(entry, path());
            }};
}

// ---- the drive-pool class ----

HostileRow poolRecordRow() {
    // The widest reply of the pool class: four lists with separate counts, two texts and two
    // embedded records. A fault in one list must not spoil what the caller sees of the others, so
    // each is checked on its own below.
    const Shape<MMGetDrivePoolInfoResp> record =
        Shape<MMGetDrivePoolInfoResp>()
            .text(&MMGetDrivePoolInfoResp::poolName)
            .list(&MMGetDrivePoolInfoResp::recordingFormats, formats())
            .list(&MMGetDrivePoolInfoResp::drives, drive())
            .list(&MMGetDrivePoolInfoResp::freeDrives, drive())
            .list(&MMGetDrivePoolInfoResp::mediaTypes, Shape<MMMediaTypes>().text(&MMMediaTypes::mediaTypeName))
            .text(&MMGetDrivePoolInfoResp::masterPoolName)
            .part(&MMGetDrivePoolInfoResp::ndmpHost, ndmpHost())
            .part(&MMGetDrivePoolInfoResp::costCategory, costCategory());
    return {kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolInfo>,
            answerWith<MMGetDrivePoolInfoResp>(MM_GET_DRIVE_POOL_INFO_REQ, record), [](Received& got, auto op) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                // Loads the record into the object; the getters below then answer from what was
                // loaded.
                const int loaded = op(pool);
                // The four counts start at 0, so a getter that fails before it sets its count
                // leaves an empty list to check.
                int drivesCount = 0;
                int freeCount = 0;
                int typesCount = 0;
                int formatsCount = 0;
                // The four lists are taken one after another before any check. Each is an array of
                // the caller's with its own release method in the pool class.
                MMDriveInfo* drives = got.handOut(pool, [&] { return pool.getDriveList(drivesCount); });
                MMDriveInfo* freeDrives = got.handOut(pool, [&] { return pool.getFreeDriveList(freeCount); });
                MMMediaTypes* types = got.handOut(pool, [&] { return pool.getDesiredMediaType(typesCount); });
                MMSRecordFormats* recordingFormats =
                    got.handOut(pool, [&] { return pool.getRecordingFormats(formatsCount); });
                got.outcome(pool, loaded);
                // The limit is a constant because the name is a pointer in the reply, where sizeof
                // would give 8 and not the room for text. The master pool's name is an array, so
                // sizeof works for it.
                got.text(pool.getDrivePoolName(), kPoolNameWidth, "poolName");
                got.text(pool.getMasterPoolName(), sizeof(MMGetDrivePoolInfoResp::masterPoolName), "masterPoolName");
                MMNDMPHostInfoMsg host{};
                (void)pool.getNdmpHostInfo(host);  // a failed load leaves the zeroed record
                // Checked whether the load succeeded or not.
                got.record(host, ndmpHost(), "ndmpHost");

                // From here each list goes through the same three steps: check the count, check
                // that many entries, release the list. Releasing must stay last, as the entries
                // are read from the caller's array.
                got.count(drivesCount, "drives");
                got.entries(drives, drivesCount, drive(), "drives");
                pool.deleteDriveList(drives);
                got.count(freeCount, "freeDrives");
                got.entries(freeDrives, freeCount, drive(), "freeDrives");
                pool.deleteFreeDriveList(freeDrives);
                got.count(typesCount, "mediaTypes");
                // Must list the same fields as the media type shape in the record above, as the
                // two are written out separately.
                got.entries(types, typesCount, Shape<MMMediaTypes>().text(&MMMediaTypes::mediaTypeName), "mediaTypes");
                pool.deleteMediaTypesList(types);
                got.count(formatsCount, "recordingFormats");
                got.entries(recordingFormats, formatsCount, formats(), "recordingFormats");
                pool.deleteRecordingFormats(recordingFormats);
            }};
}

// Builds the row for a getter that returns a single text. N is deduced from the response's array
// member, so the limit in the check follows the field's width by itself.
template <class Resp, auto Get, size_t N>
HostileRow poolNameRow(kxclaims::Op<Get> get, unsigned long requestType, char (Resp::*field)[N]) {
    // The function takes no operation from the runner, because get is captured and can be called
    // as it stands.
    return {get, answerWith<Resp>(requestType, Shape<Resp>().text(field)), [get](Received& got) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                const char* text = get(pool);
                // A null text is the sign of failure, as there is no status to go by.
                got.outcome(pool, text != nullptr ? 0 : -1);
                // The text is read while the pool object is still alive, and nothing is released
                // here.
                got.text(text, N, "name");
            }};
}

// Shared by the rows for the short list and by poolRow, which all read the same entry type.
Shape<MMDrivePoolInfo> poolEntry() { return Shape<MMDrivePoolInfo>().text(&MMDrivePoolInfo::poolName); }

// One scripted answer for four operations: the three overloads in poolListRow and getDrivePool
// send the same request type.
kxcall::Callable<void(kxsim::SimService&, ReplySource&)> poolListReply() {
    return answerWith<MMGetDrivePoolList2Resp>(
        MM_GET_DRIVE_POOL_LIST_REQ,
        Shape<MMGetDrivePoolList2Resp>().list(&MMGetDrivePoolList2Resp::pools, poolEntry()));
}

// The short pool list, asked for in three ways.
template <class Named, class Get>
HostileRow poolListRow(const Named& name, Get get) {
    // The overloads differ in the arguments that come before the list, and get hides that
    // difference, so one function serves all three.
    return {name, poolListReply(), [get](Received& got, auto... operation) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                MMDrivePoolInfo* list = nullptr;
                int count = 0;
                // Get fills in the name, the number or both, and passes on list and count.
                got.outcome(pool, kxclaims::callGiving(get, operation..., pool, list, count));
                got.count(count);
                got.entries(list, count, poolEntry());
                // The short list is the caller's to release, unlike the fat list in
                // poolFatListRow.
                pool.deleteDrivePoolList(list);
            }};
}

// The first pool of the list alone; 1 (no pool listed) counts as success.
HostileRow poolRow() {
    return {kxclaims::op<&KXMMdrivePoolInfo::getDrivePool>, poolListReply(), [](Received& got, auto op) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                MMDrivePoolInfo* list = nullptr;
                // There is no count among the outputs, so the result alone tells whether a pool
                // was found.
                const int result = op(pool, "pool", 1, list);
                // Maps 1 to 0 and leaves other results as they are: 0 stays 0, and -1 stays -1 and
                // counts as failure.
                got.outcome(pool, result == 1 ? 0 : result);
                // The count is fixed at 1 because the operation hands out a single pool; list is
                // still null if nothing was stored.
                got.entries(list, 1, poolEntry());
                pool.deleteDrivePoolList(list);
            }};
}

HostileRow poolFatListRow() {
    // Five texts plus the cost category as a nested part, so the entry's nested texts are checked
    // along with its own.
    const Shape<MMDrivePoolFatInfo> entry = Shape<MMDrivePoolFatInfo>()
                                                .text(&MMDrivePoolFatInfo::text1)
                                                .text(&MMDrivePoolFatInfo::text2)
                                                .text(&MMDrivePoolFatInfo::text3)
                                                .text(&MMDrivePoolFatInfo::text4)
                                                .text(&MMDrivePoolFatInfo::text5)
                                                .part(&MMDrivePoolFatInfo::costCategory, costCategory());
    // The name getDrivePoolList is overloaded, so the wanted signature is spelled out to pick one,
    // and the label keeps this row's name apart from the other overloads.
    return {
        kxclaims::op<kxclaims::of<int(MMDrivePoolFatInfo*&, int&)>(&KXMMdrivePoolInfo::getDrivePoolList)>.which("fat"),
        answerWith<MMGetDrivePoolList3Resp>(
            MM_GET_DRIVE_POOL_FAT_LIST_REQ,
            Shape<MMGetDrivePoolList3Resp>().list(&MMGetDrivePoolList3Resp::pools, entry)),
        [entry](Received& got, auto op) {
            // The fat list stays the object's.
            KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
            got.start(pool);
            MMDrivePoolFatInfo* list = nullptr;
            int count = 0;
            // The pointer leads into memory that the pool owns. The checks must run before the
            // pool goes out of scope, and deleting the list here would free it twice.
            got.outcome(pool, op(pool, list, count));
            got.count(count);
            got.entries(list, count, entry);
        }};
}

HostileRow createPoolRow() {
    return {kxclaims::op<&KXMMdrivePoolInfo::createDrivePool>,
            answerWith<MMCreateDrivePool3Resp>(MM_CREATE_DRIVE_POOL_REQ,
                                               Shape<MMCreateDrivePool3Resp>().text(&MMCreateDrivePool3Resp::poolName)),
            [](Received& got, auto op) {
                // Built without a pool id, because the service assigns one in its reply.
                KXMMdrivePoolInfo pool(KXMMPlatform::Client);
                got.start(pool);
                // Exactly as wide as the response's field, because the operation writes the name
                // from the reply back into this buffer. A copy that ran past the field's width
                // would overrun the array.
                char name[sizeof(MMCreateDrivePool3Resp::poolName)] = "pool";
                // Receives the new id; the row does not check its value.
                int poolId = 0;
                got.outcome(pool, op(pool, name, 1, 2, "text1", 3, poolId, 4, "text2", "text3", "text4", 5));
                // No width is given, as the array's own type carries it.
                got.text(name, "poolName");
            }};
}

// Builds the row for the two operations that return MMDriveInfo2 entries. They share the response
// type and differ in the request type, which the caller passes in.
template <auto Get>
HostileRow driveList2Row(kxclaims::Op<Get> get, unsigned long requestType) {
    return {get,
            answerWith<MMGetDriveListFromPoolResp>(requestType, Shape<MMGetDriveListFromPoolResp>().list(
                                                                    &MMGetDriveListFromPoolResp::drives, driveInfo2())),
            [get](Received& got) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                MMDriveInfo2* list = nullptr;
                int count = 0;
                got.outcome(pool, get(pool, list, count));
                got.count(count);
                got.entries(list, count, driveInfo2());
                // The array is freed directly and not through a method of the pool class. When the
                // call failed and list is still null, this does nothing.
                delete[] list;
            }};
}

HostileRow hostToPoolRow() {
    // The entry shape marks no fields, so there is no text to check and the row looks at the
    // outcome and the count alone.
    return {kxclaims::op<&KXMMdrivePoolInfo::getHostToDrivePoolListForMasterPool>,
            answerWith<MMGetHostToDrivePoolListResp>(
                MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ,
                Shape<MMGetHostToDrivePoolListResp>().list(&MMGetHostToDrivePoolListResp::entries,
                                                           Shape<MMHostToDrivePoolMsg>())),
            [](Received& got, auto op) {
                // The list stays the object's.
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                MMHostToDrivePoolMsg* list = nullptr;
                int count = 0;
                // Asks for master pool 9. The list is not released here, since the object keeps
                // it.
                got.outcome(pool, op(pool, 9, list, count));
                got.count(count);
            }};
}

HostileRow nextDrivesRow() {
    // The reply carries plain ids, so its list is given without an entry shape.
    return {kxclaims::op<&KXMMdrivePoolInfo::getNextDrives>,
            answerWith<MMGetNextDrivesResp>(MM_GET_NEXT_DRIVES_REQ,
                                            Shape<MMGetNextDrivesResp>().list(&MMGetNextDrivesResp::driveIds)),
            [](Received& got, auto op) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                // The ids arrive in a container of the caller's, which frees itself; there is no
                // separate count that could disagree with it.
                std::list<int> drives;
                // The operation needs a variable for its last argument; its value is not examined.
                int unused = 0;
                got.outcome(pool, op(pool, 2, drives, unused));
                // The size is unsigned, so it is converted to the signed type before it is checked
                // as a count.
                got.count(static_cast<long long>(drives.size()));
            }};
}

HostileRow poolForVolumeRow() {
    // One shape describes the part in the reply and the caller's record, and the function below
    // captures a copy of it for the check.
    const Shape<MMDrivePoolForVolumeInfo> info = Shape<MMDrivePoolForVolumeInfo>()
                                                     .text(&MMDrivePoolForVolumeInfo::text1)
                                                     .text(&MMDrivePoolForVolumeInfo::text2)
                                                     .text(&MMDrivePoolForVolumeInfo::text3);
    return {kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolForVolume>,
            answerWith<MMGetDrivePoolForVolumeResp>(
                MM_GET_DRIVE_POOL_FOR_VOLUME_REQ,
                Shape<MMGetDrivePoolForVolumeResp>().part(&MMGetDrivePoolForVolumeResp::info, info)),
            [info](Received& got, auto op) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                // Zeroed so that the three texts read as empty if the call fails before it copies
                // anything.
                MMDrivePoolForVolumeInfo result{};
                got.outcome(pool, op(pool, 1, 2, 3, 4, result));
                got.record(result, info);
            }};
}

// The pools' states are only counted; the status sums them up.
HostileRow poolStatusRow() {
    // The state of each entry is an ordinal, so the entries carry numbers and no texts.
    return {kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolStatusListByClientId>,
            answerWith<MM_GetDrivePoolStatusForClientResp>(
                MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ,
                Shape<MM_GetDrivePoolStatusForClientResp>().list(
                    &MM_GetDrivePoolStatusForClientResp::pools,
                    Shape<MMDrivePoolStateEntry>().ordinal(&MMDrivePoolStateEntry::state))),
            [](Received& got, auto op) {
                KXMMdrivePoolInfo pool(kPoolId, KXMMPlatform::Client);
                got.start(pool);
                // Receives the summed-up status. The row checks the outcome and the error text,
                // not this value.
                int status = -1;
                std::string errorText;
                got.outcome(pool, op(pool, 11, status, 1, &errorText));
                // The extra 1 is for the terminator, as the limit counts a field's full width. The
                // text is a string object of the caller's and not a pointer into the pool, hence
                // the separate check.
                got.textCopy(errorText, MM_LAST_ERROR_TEXT_MAX + 1, "errorText");
            }};
}

// ---- the master-pool class ----

HostileRow masterInfoRow() {
    // The record is embedded in the response, so the operation copies it into the caller's and
    // there is nothing to release.
    return {kxclaims::op<&KXMMMasterDrivePool::getMasterDrivePoolInfo>,
            answerWith<MMGetMasterDrivePoolInfoResp>(
                MM_GET_MASTER_DRIVE_POOL_INFO_REQ,
                Shape<MMGetMasterDrivePoolInfoResp>().part(&MMGetMasterDrivePoolInfoResp::info, masterPool())),
            [](Received& got, auto op) {
                KXMMMasterDrivePool master(KXMMPlatform::Client);
                got.start(master);
                MMMasterDrivePoolInfo info{};
                // The output comes first and the master pool's id, here 3, after it.
                got.outcome(master, op(master, info, 3));
                got.record(info, masterPool());
            }};
}

HostileRow masterListRow() {
    // The count member is named explicitly because in this response it follows the entry pointer,
    // unlike in the other lists.
    return {kxclaims::op<&KXMMMasterDrivePool::getMasterDrivePoolList>,
            answerWith<MMGetMasterDrivePoolListResp>(
                MM_GET_MASTER_DRIVE_POOL_LIST_REQ,
                Shape<MMGetMasterDrivePoolListResp>().list(&MMGetMasterDrivePoolListResp::entries,
                                                           &MMGetMasterDrivePoolListResp::count, masterPool())),
            [](Received& got, auto op) {
                KXMMMasterDrivePool master(KXMMPlatform::Client);
                got.start(master);
                int count = 0;
                // The count is an output and the 0 is the selector; the list is returned, so null
                // stands for failure.
                MMMasterDrivePoolInfo* list = op(master, count, 0);
                got.outcome(master, list != nullptr ? 0 : -1);
                got.count(count);
                got.entries(list, count, masterPool());
                // The caller owns the list and gives it back to the master-pool class after the
                // entries have been checked.
                master.deleteList(list);
            }};
}

// The result is the new master pool's id: 0 stands for one.
HostileRow installMasterRow() {
    // The id in the reply is an ordinal, so that a sound reply carries a positive id; with an id
    // of 0 the call would be taken for a failure.
    return {kxclaims::op<&KXMMMasterDrivePool::installMasterDrivePool>,
            answerWith<MMInstallMasterDrivePoolResp>(MM_INSTALL_MASTER_DRIVE_POOL_REQ,
                                                     Shape<MMInstallMasterDrivePoolResp>()
                                                         .ordinal(&MMInstallMasterDrivePoolResp::masterPoolId)
                                                         .text(&MMInstallMasterDrivePoolResp::name)),
            [](Received& got, auto op) {
                KXMMMasterDrivePool master(KXMMPlatform::Client);
                got.start(master);
                // Passed in as the wanted name and overwritten with the name from the reply, so it
                // has the full 64 bytes of the response's field.
                char name[sizeof(MMInstallMasterDrivePoolResp::name)] = "master";
                // An id of 1 becomes outcome 0, while 0 and -1 both become -1.
                got.outcome(master, op(master, 1, name) > 0 ? 0 : -1);
                got.text(name, "name");
            }};
}

}  // namespace kxhostile::drivesrows

namespace kxhostile {

// One row for every list operation of the folder.
std::vector<HostileRow> drivesRows() {
    using namespace drivesrows;
    using kxclaims::of;
    // The table feeds both suites below. A list operation added to these classes is not tested
    // until its row is pushed here.
    std::vector<HostileRow> r;
    r.push_back(driveRecordRow());
    // The small function puts the operation's arguments in order: this one needs a host name ahead
    // of the list. The release method must be the one for the same entry type.
    r.push_back(driveListRow<MMGetDriveListByHostResp>(
        kxclaims::op<&KXMMdriveInfo::getDriveList>, MM_GET_DRIVE_LIST_BY_HOST_REQ, drive(),
        [](KXMMdriveInfo& d, MMDriveInfo*& l, int& n, auto op) { return op(d, "host01", l, n); },
        &KXMMdriveInfo::freeDriveList));
    // Takes no arguments besides the outputs, and its larger entries have a release method of
    // their own.
    r.push_back(driveListRow<MMGetDriveListExResp>(
        kxclaims::op<&KXMMdriveInfo::getDriveListEx>, MM_GET_DRIVE_LIST_EX_REQ, driveEx(),
        [](KXMMdriveInfo& d, MMDriveInfoEx*& l, int& n, auto op) { return op(d, l, n); },
        &KXMMdriveInfo::freeDriveListEx));
    r.push_back(drivePathsRow());

    r.push_back(dcpListRow());
    r.push_back(dcpInfoRow());

    r.push_back(poolRecordRow());
    // The member pointer gives the field to fill, and its array type gives the width to check
    // against.
    r.push_back(poolNameRow<MMGetDrivePoolHostResp>(kxclaims::op<&KXMMdrivePoolInfo::getHostName>,
                                                    MM_GET_DRIVE_POOL_HOST_REQ, &MMGetDrivePoolHostResp::hostName));
    r.push_back(poolNameRow<MMGetMAClientNameByDrivePoolResp>(kxclaims::op<&KXMMdrivePoolInfo::getMAClientName>,
                                                              MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ,
                                                              &MMGetMAClientNameByDrivePoolResp::clientName));
    // The three overloads share a name, so each is picked by its signature and labelled by its
    // arguments; without the labels their rows would be hard to tell apart.
    r.push_back(poolListRow(
        kxclaims::op<of<int(const char*, int, MMDrivePoolInfo*&, int&)>(&KXMMdrivePoolInfo::getDrivePoolList)>.which(
            "name number"),
        [](KXMMdrivePoolInfo& p, MMDrivePoolInfo*& l, int& n, auto op) { return op(p, "pool", 1, l, n); }));
    r.push_back(poolListRow(
        kxclaims::op<of<int(int, MMDrivePoolInfo*&, int&)>(&KXMMdrivePoolInfo::getDrivePoolList)>.which("number"),
        [](KXMMdrivePoolInfo& p, MMDrivePoolInfo*& l, int& n, auto op) { return op(p, 1, l, n); }));
    r.push_back(poolListRow(
        kxclaims::op<of<int(const char*, MMDrivePoolInfo*&, int&)>(&KXMMdrivePoolInfo::getDrivePoolList)>.which("name"),
        [](KXMMdrivePoolInfo& p, MMDrivePoolInfo*& l, int& n, auto op) { return op(p, "pool", l, n); }));
    r.push_back(poolRow());
    r.push_back(poolFatListRow());
    r.push_back(createPoolRow());
    // This row and the next differ in the operation and the request type and must keep the two
    // paired: an answer scripted for the other request would not reach the call.
    r.push_back(driveList2Row(kxclaims::op<&KXMMdrivePoolInfo::getDriveListFromPool>, MM_GET_DRIVE_LIST_FROM_POOL_REQ));
    r.push_back(
        driveList2Row(kxclaims::op<&KXMMdrivePoolInfo::getDriveListUnderHost>, MM_GET_DRIVE_LIST_UNDER_HOST_REQ));
    r.push_back(hostToPoolRow());
    r.push_back(nextDrivesRow());
    r.push_back(poolForVolumeRow());
    r.push_back(poolStatusRow());

    r.push_back(masterInfoRow());
    r.push_back(masterListRow());
    r.push_back(installMasterRow());
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// The test body lies in the fixture; each parameter is one row combined with one kind of reply.
// Defining KXMM_HOSTILE_ROWS_ONLY drops this suite and the next and leaves drivesRows for another
// user of the table.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// The rows go through hostileCases, which turns them into this suite's parameters.
INSTANTIATE_TEST_SUITE_P(HostileDrives, HostileReplies, hostileCases(kxhostile::drivesRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class DrivesAllocationSweep : public AllocationSweep {};

// Runs the same rows with allocations failing, which is why the checks above must cope with null
// lists and zero counts.
TEST_P(DrivesAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// Here each row is a parameter as it stands, with no expansion into cases; the sweep itself
// repeats the row for its allocations.
INSTANTIATE_TEST_SUITE_P(Rows, DrivesAllocationSweep, ::testing::ValuesIn(kxhostile::drivesRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
