/*
 * Pairs C-style records of fixed byte layout with C++ value objects that hold the same data in
 * std::string and std::vector. Outgoing data goes from the caller into a wrapper, from there into
 * a record, and ends in the MMMsgSnapWrapper overload for that record type. Incoming data goes
 * from record to wrapper by assignment, after which the wrapper's strings are its own copies. The
 * static_asserts pin the layouts, so moving or resizing a checked field stops the build. The
 * snaprec templates at the end keep a list's count and array pointer in step, which lets a
 * half-filled record be released.
 */
#pragma once
// The snapshot record library: the XDR records of snapshot bodies and list elements, and the wrapper
// objects that callers fill and read. A wrapper converts itself into its record (fillXDRStruct: 0 on
// success) and is assigned from a received one (operator=). Every text or array a conversion puts into
// a record is allocated with array new; MMMsgSnapWrapper and SnapMsgXformer release them with array
// delete and null every pointer they free, so that a second release finds nothing. The texts made for
// log lines (dump, getReqeustInfoStr, getVolSnapInfoStr) are empty when memory runs out; conversions
// into records report a failed copy in their result, and assignments from records throw std::bad_alloc
// as the texts they fill do.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "session/MMHeaders.h"
#include "snap/MM_SMVolSnapOpReq.h"

// ---- shared IS records ----

struct ISStatusXdr {
    int32_t status;
    int32_t errorCode;
    // Copying a record struct copies this pointer and not the text, so after such a copy only one
    // of the two may be released. The same holds for the other texts and lists in these records.
    char* errorText;
};
static_assert(sizeof(ISStatusXdr) == 16);

// One named field of a field set, by value type.
struct ISExtField64 {
    char* key;
    int64_t value;
};
struct ISExtField32 {
    char* key;
    int32_t value;
    // Spells out the four bytes alignment would add anyway: 8 for the key, 4 for the value and 4
    // here make a 16-byte entry.
    int32_t reserved;
};
struct ISExtFieldStr {
    char* key;
    char* value;
};

struct ISExtendedFieldsXdr {
    MMList<ISExtField64> int64s;
    MMList<ISExtField32> int32s;
    MMList<ISExtFieldStr> strings;
};
// Three lists of 16 bytes each. Records that embed the set count on this size: in ISEngineXdr it
// starts at 80, ends at 128, and 24 bytes of tail bring the total to 152.
static_assert(sizeof(ISExtendedFieldsXdr) == 48);

// An array's configuration values: numbers and texts by key.
struct ISConfigsXdr {
    // Unlike ISExtendedFieldsXdr there is no 64-bit list, so a configuration number has to fit
    // into 32 bits.
    MMList<ISExtField32> ints;
    MMList<ISExtFieldStr> strings;
};
static_assert(sizeof(ISConfigsXdr) == 32);

struct ISEngineXdr {
    int32_t engineId;
    int32_t flags;
    char* vendorName;
    char* engineName;
    int64_t reserved64[5];
    int32_t reserved32[4];
    ISExtendedFieldsXdr extended;
    int64_t tail64[3];
};
static_assert(sizeof(ISEngineXdr) == 152);
// Two ints (8), two pointers (16), five 64-bit values (40) and four ints (16) add up to 80.
static_assert(offsetof(ISEngineXdr, extended) == 80);

struct ISArrayXdr {
    int32_t arrayNum;
    uint32_t clientId;
    int32_t flags;
    int32_t reserved1;
    char* arrayId;
    // Ends at byte 36, so the compiler pads 4 bytes to align hostName at 40.
    int32_t reserved2[3];
    char* hostName;  // 64-bit fields hold the texts
    char* vendorName;
    char* pseudoClientName;
    char* maHostName;
    char* userName;
    int64_t reserved64[4];
    int32_t reserved3[8];
    int64_t reserved64b[2];
    ISConfigsXdr configs;
    ISStatusXdr status;
    ISExtendedFieldsXdr extended;
};
static_assert(offsetof(ISArrayXdr, arrayId) == 16);
static_assert(offsetof(ISArrayXdr, hostName) == 40);
// Five pointers from 40 reach 80, reserved64 reaches 112, reserved3 144 and reserved64b 160. From
// there configs (32), status (16) and extended (48) end at 256.
static_assert(offsetof(ISArrayXdr, configs) == 160);
static_assert(sizeof(ISArrayXdr) == 256);

// ---- volume-snapshot record elements (the lists of MM_SMVolSnapInfo, in order) ----

struct MM_SMVolumeInfo {  // list 1
    int32_t volumeId;
    int32_t copyId;
    int32_t appId;
    int32_t flags;
    // Belongs to its list element: a release has to delete it before the list's array goes,
    // because the only pointer to it lies inside that array.
    char* name;
};
struct MM_SMSnapInfo {  // list 2
    int32_t snapId;
    int32_t flags;
    char* name;
};
// list 3: MM_SMVolSnapOption, the metadata entries (type = reference type, key = metadata type,
// reserved1 = reference id, reserved2 = database operation mode, value = text)
struct MM_SMVolSnapMapInfo {  // list 4
    // An entry holds two numbers and no pointer, so the freeList form without an entry callback is
    // enough for this list.
    int32_t volumeId;
    int32_t snapId;
};
// Declared here just to keep its place in the list order. Until the definition further down the
// type is incomplete and usable only through pointers or references.
struct MM_SMControlHostInfo;  // list 5
struct MM_SMVolSnapEntry {    // list 6: remote copies
    int64_t ids[6];
    uint32_t flags;
    int32_t reserved;
};
// Six 64-bit ids take 48 bytes, so the shared constant has to be 48 as well. A field inserted
// before flags fails here instead of quietly moving the flags.
static_assert(offsetof(MM_SMVolSnapEntry, flags) == MM_SM_VOL_SNAP_ENTRY_FLAGS_OFFSET);

// Where the scalar fields of MM_SMVolSnapInfo sit in its first block of int32.
enum MMSMVolSnapField {
    // The values are positions counted up from 0, ending with kVsRemoteOpStatus at 10. A name
    // inserted in the middle would move each later one to a different int32 of the record, so the
    // order must stay as it is.
    kVsStatus = 0,
    kVsErrorCode,
    kVsJobId,
    kVsSnapJobId,
    kVsRetrieveValidFlags,
    kVsSnapActionFlags,
    kVsOpSource,
    kVsOpMode,
    kVsVmHostId,
    kVsRemoteOp,
    kVsRemoteOpStatus,
};

struct MM_SMControlHostInfo {
    int32_t controlHostId;
    int32_t snapShotEngineId;
    int32_t hostFlags;
    int32_t reserveField1;
    int32_t reserveField2;
    // As the sixth int32 it fills the first 24 bytes, so the pointers that follow need no hidden
    // padding.
    int32_t reserved;
    char* hostName;
    char* arrayId;
    char* vendorName;
    char* hostIP;
    char* reserveFieldStr;
    ISConfigsXdr configs;
};
static_assert(sizeof(MM_SMControlHostInfo) == 24 + 40 + 32);

struct MM_SMSnapShotEngineInfo {
    int32_t engineId;
    int32_t flags;
    char* vendorName;
    char* engineName;
};

struct MM_SMSnapToSnapInfo {
    int32_t sourceSnapId;
    int32_t targetSnapId;
    char* sourceName;
    char* targetName;
    char* relationName;
};

struct MM_SMDFMJobInfo {
    int32_t jobId;
    // Together with jobId these take 36 bytes, and alignment then moves dataSetName to 40.
    int32_t values[8];
    char* dataSetName;
    char* jobName;
    int32_t more[4];
    char* text;
};
static_assert(sizeof(MM_SMDFMJobInfo) == 80);
static_assert(offsetof(MM_SMDFMJobInfo, dataSetName) == 40);
// The two names end at 56 and the four ints of more at 72, where the last pointer starts.
static_assert(offsetof(MM_SMDFMJobInfo, text) == 72);

struct MM_SMAppReplConfigInfo {
    uint64_t appId;
    int32_t archGroupCopyId;
    int32_t controlHostId;
    int32_t relationId;
    int32_t extRelationId;
    char* extRelationName;
    int32_t nodeId;
    int32_t dataSetId;
    char* dataSetName;
    int32_t flags;
    int32_t reserveField1;
    int32_t reserveField2;
    char* reserveFieldStr;
    int32_t unused32;
    int64_t unused64;
};
static_assert(offsetof(MM_SMAppReplConfigInfo, extRelationName) == 24);
static_assert(offsetof(MM_SMAppReplConfigInfo, dataSetName) == 40);
// Three ints after dataSetName run from 48 to 60, and 4 bytes of padding follow before the
// pointer.
static_assert(offsetof(MM_SMAppReplConfigInfo, reserveFieldStr) == 64);
// unused32 sits at 72 and is padded to 80, where unused64 brings the record to 88.
static_assert(sizeof(MM_SMAppReplConfigInfo) == 88);

struct MM_SMArrayReplicaInfo {
    int32_t opStatus;
    int64_t replicaId;
    int32_t errorCode;
    char* errorString;
    int64_t groupId;
    int32_t flags;
    int32_t reserved;
    int64_t reserved64;
    ISExtendedFieldsXdr extended;
};
// opStatus and errorCode are each followed by 4 bytes of padding because a 64-bit field comes
// next. That puts replicaId at 8, errorString at 24, groupId at 32 and extended at 56, and 56 + 48
// gives 104.
static_assert(sizeof(MM_SMArrayReplicaInfo) == 104);

// Holds no pointers, which is what allows SMPlainRecordWrapper to copy it whole; a text added here
// would be shared between copies. The first field must stay an int32_t, because the wrapper reads
// its sign to judge the record.
struct MM_SMDataSetMemberInfo {
    int32_t memberId;
    int32_t dataSetId;
    int32_t volumeId;
    int64_t value1;
    int32_t flags;
    int64_t value2;
    int64_t value3;
    int32_t more[4];
    int64_t value4;
};
static_assert(sizeof(MM_SMDataSetMemberInfo) == 72);

// Follows the same two rules as MM_SMDataSetMemberInfo: no pointers, and an int32_t in front. Six
// ints fill 24 bytes, so the 64-bit value needs no padding and the size is 32.
struct MM_SMSnapDataSetMemberMapInfo {
    int32_t snapId;
    int32_t memberId;
    int32_t values[4];
    int64_t value;
};
static_assert(sizeof(MM_SMSnapDataSetMemberMapInfo) == 32);

// Request and reply of the active-snapshot exchange at once.
struct MM_SMActiveSnapInfoMsg {
    MMSRequestHdr reqHdr;
    MMSResponseHdr respHdr;
    int32_t opType;
    int64_t snapId;
    int32_t status;
    int32_t errCode;
    int64_t jobId;
    int32_t appId;
    int64_t value1;
    int32_t flags;
    int32_t copyId;
    int64_t value2;
    int64_t value3;
};
// Depends on the size of both headers, so a change to either fails here. Counting back from 88,
// errCode is at 84, status at 80 and snapId at 72.
static_assert(offsetof(MM_SMActiveSnapInfoMsg, jobId) == 88);
static_assert(sizeof(MM_SMActiveSnapInfoMsg) == 136);

struct MM_SMAppAwareSnapInfo {
    // Being first, this is the field whose sign SMPlainRecordWrapper tests when it converts the
    // record.
    int32_t flags;
    int64_t jobId;
    int64_t vmId;
    int32_t diskId;
    int32_t status;
    int64_t value1;
    int32_t value2;
    int32_t value3;
    int64_t value4;
};
static_assert(sizeof(MM_SMAppAwareSnapInfo) == 56);

struct MM_ISArrayControllerXdr {
    int32_t controllerId;
    int32_t arrayNum;
    char* name;
};

struct ISTestCloneDetailsXdr {
    int64_t cloneJobId;
    char* cloneName;
    int64_t values[19];
    int32_t flags;
    int64_t value;
    ISStatusXdr status;
    ISExtendedFieldsXdr extended;
};
// The 19 values run from 16 to 168. flags is padded to 176, value ends at 184, status at 200, and
// the extended set brings the total to 248.
static_assert(sizeof(ISTestCloneDetailsXdr) == 248);

struct ISVolMountRsrvXdr {
    int32_t volumeId;
    int32_t snapId;
    int32_t flags;
    ISExtendedFieldsXdr extended;
};
// Three ints take 12 bytes and are padded to 16, because the lists inside the extended set hold
// pointers.
static_assert(sizeof(ISVolMountRsrvXdr) == 16 + 48);

struct ISSnapOpStatXdr {
    int32_t opType;
    int64_t volumeId;
    char* volumeName;
    int64_t bytesDone;
    int32_t percent;
    int32_t status;
    int64_t values[4];
    int32_t flags;
    int64_t value;
    ISExtendedFieldsXdr extended;
};
// Padding follows opType and flags, which puts volumeId at 8 and value at 80. The extended set
// then starts at 88 and ends at 136.
static_assert(sizeof(ISSnapOpStatXdr) == 136);

struct MM_SMArrayInfo {
    int32_t arrayId;
    int32_t reserved;
    char* arrayName;
};

struct MM_SMVolSnapInfo2 {
    MMList<MM_SMVolumeInfo> volumes;
    MMList<MM_SMSnapInfo> snaps;
    MMList<MM_SMVolSnapOption> options;
    MMList<MM_SMVolSnapMapInfo> maps;
    // Fifth in order, where MM_SMVolSnapInfo has its control hosts. The two records therefore
    // cannot stand in for each other, and each has its own release overload.
    MMList<MM_SMArrayInfo> arrays;
    MMList<MM_SMVolSnapEntry> entries;
    int32_t fields1[15];
    // Six lists of 16 bytes (96) and 15 ints (60) put this at 156, directly behind fields1, so an
    // index one past the end of fields1 would land here.
    int32_t snapOpType;
    int32_t fields2[8];
    char* text;
    int32_t fields3[6];
    char* text2;
    char extension[120];
};
static_assert(offsetof(MM_SMVolSnapInfo2, snapOpType) == 156);
// The second text ends at 232, and the 120 bytes of extension bring the record to 352.
static_assert(sizeof(MM_SMVolSnapInfo2) == 224 + 8 + 120);

// ---- enumerations the wrappers take ----

enum SnapShotOpType {
    // The numbers are written out and have gaps: 6 and 9 have no name. SMVolSnapInfo keeps the
    // type as an int, which can also hold a number outside this list, such as its initial 0.
    SM_OP_DELETE_SNAPS = 1,
    SM_OP_MOUNT_VOLUMES = 2,
    SM_OP_UNMOUNT_VOLUMES = 3,
    SM_OP_REVERT_SNAPS = 4,
    SM_OP_PREPARE_SNAPS = 5,
    SM_OP_RECON_VOLUMES = 7,
    SM_OP_ARRAY_NOTICE = 8,
    SM_OP_PREPARE_REMOTE_SNAPS = 10,
    SM_OP_CREATE_REMOTE_SNAPS = 11,
    SM_OP_DELETE_REMOTE_SNAPS = 12,
};

enum SMActiveSnapReqOpType {
    // Not consecutive either: 1, 3 and 5. SMActiveSnapInfoMsg starts with type 0, which is none of
    // these, so a request needs setOpType first.
    SM_ACTIVE_SNAP_GET = 1,
    SM_ACTIVE_SNAP_SET = 3,
    SM_ACTIVE_SNAP_DELETE = 5,
};

// ---- wrappers ----

class ISExtendedFieldsDS {
public:
    // Takes long long, while int64_t is plain long on 64-bit Linux. The widths agree but the types
    // differ, so the matching getter's reference parameter does not bind to an int64_t variable
    // there.
    void setExtendedFieldInt64(const std::string& key, long long value);
    void setExtendedFieldInt32(const std::string& key, int value);
    void setExtendedFieldString(const std::string& key, const std::string& value);
    // False when the set has no such field of that type; `value` is then left as it was.
    bool getExtendedFieldInt64(const std::string& key, long long& value) const;
    bool getExtendedFieldInt32(const std::string& key, int& value) const;
    bool getExtendedFieldString(const std::string& key, std::string& value) const;
    void dump(std::string& out, bool pretty) const;
    bool empty() const { return m_int64.empty() && m_int32.empty() && m_strings.empty(); }

    // One vector per value type, so the same key can stand in more than one of them. A vector
    // keeps insertion order and does not by itself stop a key from appearing twice, which matters
    // to code that appends here directly.
    std::vector<std::pair<std::string, long long>> m_int64;
    std::vector<std::pair<std::string, int>> m_int32;
    std::vector<std::pair<std::string, std::string>> m_strings;
};

class SMVolumeInfo {
public:
    int getVolumeId() const { return m_volumeId; }
    void setVolumeId(int v) { m_volumeId = v; }
    int getCopyId() const { return m_copyId; }
    void setCopyId(int v) { m_copyId = v; }
    int getAppId() const { return m_appId; }
    void setAppId(int v) { m_appId = v; }
    // The members are public beside plain accessors that do nothing more than read or store, so
    // either way of access gives the same result.
    std::string m_name;
    int m_volumeId = 0;
    int m_copyId = 0;
    int m_appId = 0;
    int m_flags = 0;
};

class SMSnapInfo {
public:
    int m_snapId = 0;
    int m_flags = 0;
    std::string m_name;
};

class SMVolSnapMapInfo {
public:
    int m_volumeId = 0;
    int m_snapId = 0;
};

// For SMVolSnapInfo::addMetaData the reference type, the reference id and the metadata type
// together identify an entry. Two entries with reference type 1, id 7 and metadata type 3 count as
// the same one even if database operation mode and text differ.
class SMMetaDataInfo {
public:
    void setRefId(int v) { m_refId = v; }
    int getRefId() const { return m_refId; }
    void setRefType(int v) { m_refType = v; }
    int getRefType() const { return m_refType; }
    void setMetaDataType(int v) { m_metaDataType = v; }
    int getMetaDataType() const { return m_metaDataType; }
    void setDbOpMode(int v) { m_dbOpMode = v; }
    int getDbOpMode() const { return m_dbOpMode; }
    void setMetaData(const std::string& v) { m_text = v; }
    // The reference points into this object. It ends with the object, for example when the vector
    // holding the entry grows and moves its elements.
    const std::string& getMetaData() const { return m_text; }

private:
    int m_refId = 0;
    int m_refType = 0;
    int m_metaDataType = 0;
    int m_dbOpMode = 0;
    std::string m_text;
};

class SMVolSnapEntryInfo {
public:
    uint32_t m_flags = 0;
    // The record element has six 64-bit ids, while the wrapper keeps a single one.
    int64_t m_id = 0;
};

class SMControlHostInfo {
public:
    SMControlHostInfo() = default;
    // Assignment from a record is a separate overload: it does not suppress the compiler's own
    // copy assignment, so wrappers can still be assigned to each other.
    SMControlHostInfo& operator=(const MM_SMControlHostInfo& rec);
    int fillXDRStruct(MM_SMControlHostInfo& rec) const;

    void setControlHostId(int v) { m_controlHostId = v; }
    int getControlHostId() const { return m_controlHostId; }
    void setSMHostName(const std::string& v) { m_hostName = v; }
    const std::string& getSMHostName() const { return m_hostName; }
    void setSMArrayId(const std::string& v) { m_arrayId = v; }
    const std::string& getSMArrayId() const { return m_arrayId; }
    void setReserveField1(int v) { m_reserveField1 = v; }
    int getReserveField1() const { return m_reserveField1; }
    void setReserveField2(int v) { m_reserveField2 = v; }
    int getReserveField2() const { return m_reserveField2; }
    void setReserveFieldStr(const std::string& v) { m_reserveFieldStr = v; }
    const std::string& getReserveFieldStr() const { return m_reserveFieldStr; }
    void setSnapShotEngineId(int v) { m_snapShotEngineId = v; }
    int getSnapShotEngineId() const { return m_snapShotEngineId; }
    void setSnapVendorName(const std::string& v) { m_vendorName = v; }
    const std::string& getSnapVendorName() const { return m_vendorName; }
    void setSMHostFlags(int v) { m_hostFlags = v; }
    int getSMHostFlags() const { return m_hostFlags; }
    void setSMHostIP(const std::string& v) { m_hostIP = v; }
    const std::string& getSMHostIP() const { return m_hostIP; }
    void setArrayConfigValueInt(const std::string& key, int value);
    void setArrayConfigValueStr(const std::string& key, const std::string& value);
    // False when the configuration has no such value.
    bool getArrayConfigValueInt(const std::string& key, int& value) const;
    bool getArrayConfigValueStr(const std::string& key, std::string& value) const;

private:
    int m_controlHostId = 0;
    int m_snapShotEngineId = 0;
    int m_hostFlags = 0;
    // Both reserve numbers start at -1 where the other numbers start at 0, so a value set to 0 can
    // be told from one that was never set.
    int m_reserveField1 = -1;
    int m_reserveField2 = -1;
    std::string m_hostName;
    std::string m_arrayId;
    std::string m_vendorName;
    std::string m_hostIP;
    std::string m_reserveFieldStr;
    // Numbers and texts are kept apart as in ISConfigsXdr, in the same two vector types that
    // fillConfigs and readConfigs take.
    std::vector<std::pair<std::string, int>> m_configInts;
    std::vector<std::pair<std::string, std::string>> m_configStrings;
};

class SMVolSnapInfo {
public:
    SMVolSnapInfo() = default;
    // Virtual so that an SMVolSnapInfo2 can be deleted through a pointer to this class.
    virtual ~SMVolSnapInfo() = default;
    // With the destructor and the copy operations declared, the compiler generates no move
    // operations, so std::move on such an object still copies its vectors and strings.
    SMVolSnapInfo(const SMVolSnapInfo&) = default;
    SMVolSnapInfo& operator=(const SMVolSnapInfo&) = default;
    SMVolSnapInfo& operator=(const MM_SMVolSnapInfo& rec);
    // Not virtual: the static type of the object and the record passed decide which conversion
    // runs. Called through a reference to this class, it fills the MM_SMVolSnapInfo form and knows
    // nothing of a derived class's arrays.
    int fillXDRStruct(MM_SMVolSnapInfo& rec) const;

    std::string getReqeustInfoStr(int detail) const;
    std::string getVolSnapInfoStr() const;

    void setSnapOpType(SnapShotOpType v) { m_snapOpType = v; }
    int getSnapOpType() const { return m_snapOpType; }
    void setStatus(int v) { m_status = v; }
    int getStatus() const { return m_status; }
    void setErrorCode(int v) { m_errorCode = v; }
    int getErrorCode() const { return m_errorCode; }
    void setErrorString(const std::string& v) { m_errorString = v; }
    const std::string& getErrorString() const { return m_errorString; }
    // Clears status, error code and error text (the flag is not used by this library).
    void resetStatusAndError(bool all);
    void setJobId(int v) { m_jobId = v; }
    int getJobId() const { return m_jobId; }
    void setSnapJobId(int v) { m_snapJobId = v; }
    int getSnapJobId() const { return m_snapJobId; }
    void setRetrieveValidFlags(int v) { m_retrieveValidFlags = v; }
    int getRetrieveValidFlags() const { return m_retrieveValidFlags; }
    void setSnapActionFlags(int v) { m_snapActionFlags = v; }
    int getSnapActionFlags() const { return m_snapActionFlags; }
    void setOpSource(int v) { m_opSource = v; }
    int getOpSource() const { return m_opSource; }
    void setOpMode(int v) { m_opMode = v; }
    int getOpMode() const { return m_opMode; }
    void setVmHostId(int v) { m_vmHostId = v; }
    int getVmHostId() const { return m_vmHostId; }
    void setRemoteOp(int v) { m_remoteOp = v; }
    int getRemoteOp() const { return m_remoteOp; }
    void setRemoteOpStatus(int v) { m_remoteOpStatus = v; }
    int getRemoteOpStatus() const { return m_remoteOpStatus; }

    // Hands out the live vector, which callers extend and edit in place, as with the other list
    // getters here. A reference to one of its elements becomes invalid once the vector grows.
    std::vector<SMVolumeInfo>& getVolumes() { return m_volumes; }
    const std::vector<SMVolumeInfo>& getVolumes() const { return m_volumes; }
    std::vector<SMSnapInfo>& getSnaps() { return m_snaps; }
    const std::vector<SMSnapInfo>& getSnaps() const { return m_snaps; }
    std::vector<SMVolSnapMapInfo>& getVolSnapMaps() { return m_maps; }
    const std::vector<SMVolSnapMapInfo>& getVolSnapMaps() const { return m_maps; }
    std::vector<SMControlHostInfo>& getControlHosts() { return m_controlHosts; }
    const std::vector<SMControlHostInfo>& getControlHosts() const { return m_controlHosts; }
    std::vector<SMMetaDataInfo>& getMetaData() { return m_metaData; }
    const std::vector<SMMetaDataInfo>& getMetaData() const { return m_metaData; }
    std::vector<SMVolSnapEntryInfo>& getRemoteCopies() { return m_remoteCopies; }
    const std::vector<SMVolSnapEntryInfo>& getRemoteCopies() const { return m_remoteCopies; }
    // Adds a metadata entry; with `replace`, an entry of the same metadata type, reference type and
    // reference id is replaced.
    void addMetaData(const SMMetaDataInfo& entry, bool replace);
    // Devices the caller cleans up after the operation; they do not travel to the service.
    std::vector<std::string> getDeviceToCleanup() const { return m_deviceToCleanup; }
    // Replaces the whole list. The getter returns a copy, so adding one device means reading the
    // list, appending to it and storing it back through this call.
    void setDeviceToCleanup(const std::vector<std::string>& v) { m_deviceToCleanup = v; }

protected:
    // Takes the parts one by one because MM_SMVolSnapInfo and MM_SMVolSnapInfo2 are unrelated
    // structs that have such parts in common. Control hosts and arrays are not among the
    // parameters and remain the caller's work. fields1 is a bare pointer without a length: to
    // cover the positions of MMSMVolSnapField, the block must have at least 11 int32, and fields1
    // of MM_SMVolSnapInfo2 has 15.
    int fillCommon(MMList<MM_SMVolumeInfo>& volumes, MMList<MM_SMSnapInfo>& snaps, MMList<MM_SMVolSnapOption>& options,
                   MMList<MM_SMVolSnapMapInfo>& maps, MMList<MM_SMVolSnapEntry>& entries, int32_t* fields1,
                   int32_t& opType, char*& text) const;

    int m_snapOpType = 0;
    int m_status = 0;
    int m_errorCode = 0;
    std::string m_errorString;
    int m_jobId = 0;
    int m_snapJobId = 0;
    int m_retrieveValidFlags = 0;
    int m_snapActionFlags = 0;
    int m_opSource = 0;
    int m_opMode = 0;
    int m_vmHostId = 0;
    int m_remoteOp = 0;
    int m_remoteOpStatus = 0;
    std::vector<SMVolumeInfo> m_volumes;
    std::vector<SMSnapInfo> m_snaps;
    std::vector<SMVolSnapMapInfo> m_maps;
    std::vector<SMControlHostInfo> m_controlHosts;
    std::vector<SMMetaDataInfo> m_metaData;
    std::vector<SMVolSnapEntryInfo> m_remoteCopies;
    std::vector<std::string> m_deviceToCleanup;
};

class SMArrayInfoIn {
public:
    void setId(int id) { m_id = id; }
    void setArrayName(const std::string& name) { m_name = name; }
    int m_id = 0;
    std::string m_name;
};

class SMArrayInfo {
public:
    SMArrayInfo();
    ~SMArrayInfo();
    // Copying, assignment and destruction are declared because the class holds its data through a
    // raw pointer. The compiler's own versions would copy just the pointer and leave two objects
    // with one SMArrayInfoIn.
    SMArrayInfo(const SMArrayInfo& other);
    SMArrayInfo& operator=(const SMArrayInfo& other);
    void setId(int id);
    void setArrayName(std::string name);
    int getId() const;
    const std::string& getArrayName() const;

private:
    SMArrayInfoIn* m_in;
};

// Adds arrays to the base request. Its fillXDRStruct hides the base's overload, so filling the
// older record from such an object needs a base reference or a qualified call. Its implicit copy
// assignment likewise hides the base's assignment from a record. Copying it into a plain
// SMVolSnapInfo drops the arrays.
class SMVolSnapInfo2 : public SMVolSnapInfo {
public:
    void addArray(const SMArrayInfo& array, int& id);
    int fillXDRStruct(MM_SMVolSnapInfo2& rec) const;
    const std::vector<SMArrayInfo>& getArrays() const { return m_arrays; }

private:
    // SMArrayInfo has no move constructor, so each time this vector grows it runs the copy
    // constructor and destructor of the elements it already holds.
    std::vector<SMArrayInfo> m_arrays;
};

class SMSnapShotEngineInfo {
public:
    SMSnapShotEngineInfo& operator=(const MM_SMSnapShotEngineInfo& rec);
    // Engines can be read from two record types, but the conversion back goes to ISEngineXdr
    // alone.
    SMSnapShotEngineInfo& operator=(const ISEngineXdr& rec);
    int fillXDRStruct(ISEngineXdr& rec) const;
    int m_engineId = 0;
    int m_flags = 0;
    std::string m_vendorName;
    std::string m_engineName;
};

class SMSnapToSnapInfo {
public:
    SMSnapToSnapInfo();
    ~SMSnapToSnapInfo();
    SMSnapToSnapInfo(const SMSnapToSnapInfo&) = default;
    SMSnapToSnapInfo& operator=(const SMSnapToSnapInfo&) = default;
    SMSnapToSnapInfo& operator=(const MM_SMSnapToSnapInfo& rec);
    void init();
    // The two ids have no initial value here, unlike the numbers in the neighbouring wrappers, so
    // a constructor added to this class has to set them itself.
    int m_sourceSnapId;
    int m_targetSnapId;
    std::string m_sourceName;
    std::string m_targetName;
    std::string m_relationName;
};

class SMDFMJobInfo {
public:
    // The record's values, more and text have no counterpart among the members, so a caller cannot
    // supply them through this wrapper.
    int fillXDRStruct(MM_SMDFMJobInfo& rec) const;
    int m_jobId = 0;
    std::string m_dataSetName;
    std::string m_jobName;
};

class SMAppReplConfigInfo {
public:
    SMAppReplConfigInfo& operator=(const MM_SMAppReplConfigInfo& rec);
    // unsigned long has 64 bits on 64-bit Linux and so holds the record's uint64_t whole. It has
    // only 32 on 64-bit Windows.
    unsigned long getAppId() const { return m_appId; }
    int getArchGroupCopyId() const { return m_archGroupCopyId; }
    int getControlHostId() const { return m_controlHostId; }
    int getRelationId() const { return m_relationId; }
    int getExtRelationId() const { return m_extRelationId; }
    // The text getters of this class return copies, which stay valid after the wrapper is assigned
    // from another record.
    std::string getExtRelationName() const { return m_extRelationName; }
    int getNodeId() const { return m_nodeId; }
    int getDataSetId() const { return m_dataSetId; }
    std::string getDataSetName() const { return m_dataSetName; }
    int getFlags() const { return m_flags; }
    int getReserveField1() const { return m_reserveField1; }
    int getReserveField2() const { return m_reserveField2; }
    std::string getReserveFieldStr() const { return m_reserveFieldStr; }

    unsigned long m_appId = 0;
    int m_archGroupCopyId = 0;
    int m_controlHostId = 0;
    int m_relationId = 0;
    int m_extRelationId = 0;
    std::string m_extRelationName;
    int m_nodeId = 0;
    int m_dataSetId = 0;
    std::string m_dataSetName;
    int m_flags = 0;
    int m_reserveField1 = 0;
    int m_reserveField2 = 0;
    std::string m_reserveFieldStr;
};

class SMArrayReplicaInfo {
public:
    SMArrayReplicaInfo& operator=(const MM_SMArrayReplicaInfo& rec);
    int fillXDRStruct(MM_SMArrayReplicaInfo& rec) const;
    void dump(std::string& out) const;
    void setOpStatus(int v) { m_opStatus = v; }
    int getOpStatus() const { return m_opStatus; }
    void setErrorCode(int v) { m_errorCode = v; }
    int getErrorCode() const { return m_errorCode; }
    void setErrorString(const std::string& v) { m_errorString = v; }
    const std::string& getErrorString() const { return m_errorString; }
    long long m_replicaId = 0;
    long long m_groupId = 0;

private:
    int m_opStatus = 0;
    int m_errorCode = 0;
    std::string m_errorString;
};

// Wrappers that carry their record's numbers whole.
template <class Rec>
class SMPlainRecordWrapper {
public:
    // Value-initialises the record, so a fresh wrapper holds zeros. Its first field is then 0 and
    // not negative, and it converts with result 0.
    SMPlainRecordWrapper() : m_rec{} {}
    SMPlainRecordWrapper& operator=(const Rec& rec) {
        m_rec = rec;
        return *this;
    }
    // Fails (1) for a record marked invalid by a negative first field.
    int fillXDRStruct(Rec& rec) const {
        // The copy comes before the verdict, so rec is overwritten even when the result is 1. A
        // first field of -1 gives 1, while 0 or 5 gives 0.
        rec = m_rec;
        return firstField() < 0 ? 1 : 0;
    }
    Rec m_rec;

private:
    // Reads the first four bytes as an int32_t, so a record type used with this template has to
    // begin with a field of that type. With a 64-bit field in front, the test would see half of a
    // number.
    int32_t firstField() const { return *reinterpret_cast<const int32_t*>(&m_rec); }
};

// The using-declaration is needed because the derived class's implicit copy assignment hides the
// base's operators. Without it, assigning a received record to this wrapper would not compile. The
// two classes below repeat it for the same reason.
class SMDataSetMemberInfo : public SMPlainRecordWrapper<MM_SMDataSetMemberInfo> {
public:
    using SMPlainRecordWrapper::operator=;
};
class SMSnapDataSetMemberMapInfo : public SMPlainRecordWrapper<MM_SMSnapDataSetMemberMapInfo> {
public:
    using SMPlainRecordWrapper::operator=;
};
class SMAppAwareSnapInfo : public SMPlainRecordWrapper<MM_SMAppAwareSnapInfo> {
public:
    using SMPlainRecordWrapper::operator=;
    long long getJobId() const { return m_rec.jobId; }
};

class SMActiveSnapInfoMsg {
public:
    SMActiveSnapInfoMsg& operator=(const MM_SMActiveSnapInfoMsg& rec);
    int fillXDRStruct(MM_SMActiveSnapInfoMsg& rec) const;
    std::string dump(const std::string& title) const;
    void setOpType(SMActiveSnapReqOpType v) { m_opType = v; }
    int getOpType() const { return m_opType; }
    void setStatus(int v) { m_status = v; }
    int getStatus() const { return m_status; }
    void setErrCode(int v) { m_errCode = v; }
    int getErrCode() const { return m_errCode; }
    void setErrString(const std::string& v) { m_errString = v; }
    const std::string& getErrString() const { return m_errString; }
    long long m_jobId = 0;
    long long m_snapId = 0;
    int m_appId = 0;
    int m_copyId = 0;

private:
    int m_opType = 0;
    int m_status = 0;
    int m_errCode = 0;
    // Behind its two headers the record has nothing but numbers, so this text has no field of its
    // own there, unlike the error code.
    std::string m_errString;
};

class SMArrayControllerInfo {
public:
    int m_controllerId = 0;
    int m_arrayNum = 0;
    std::string m_name;
};

class ISArrayInfo {
public:
    void setArrayNum(int v) { m_arrayNum = v; }
    int getArrayNum() const { return m_arrayNum; }
    void setArrayId(const std::string& v) { m_arrayId = v; }
    const std::string& getArrayId() const { return m_arrayId; }
    void setHostName(const std::string& v) { m_hostName = v; }
    const std::string& getHostName() const { return m_hostName; }
    void setClientId(uint32_t v) { m_clientId = v; }
    uint32_t getClientId() const { return m_clientId; }
    void setPseudoClientName(const std::string& v) { m_pseudoClientName = v; }
    const std::string& getPseudoClientName() const { return m_pseudoClientName; }
    void setMAHostName(const std::string& v) { m_maHostName = v; }
    const std::string& getMAHostName() const { return m_maHostName; }
    void setVendorName(const std::string& v) { m_vendorName = v; }
    const std::string& getVendorName() const { return m_vendorName; }

    int m_arrayNum = 0;
    // Unsigned like clientId in ISArrayXdr, so ids above 2147483647 keep their value.
    uint32_t m_clientId = 0;
    std::string m_arrayId;
    std::string m_hostName;
    std::string m_vendorName;
    std::string m_pseudoClientName;
    std::string m_maHostName;
    // The same pair of vectors as in SMControlHostInfo, though here they are public and have no
    // accessors by key.
    std::vector<std::pair<std::string, int>> m_configInts;
    std::vector<std::pair<std::string, std::string>> m_configStrings;
};

class ISTestCloneInfo {
public:
    void dump(std::string& out, bool pretty) const;
    long long m_cloneJobId = 0;
    std::string m_cloneName;
};

class ISVolMountRsrvInfo {
public:
    long long getMountJobId() const { return m_mountJobId; }
    int getExpiryIntervalTime() const { return m_expiryIntervalTime; }
    void dump(std::string& out, bool pretty) const;
    // ISVolMountRsrvXdr has fixed fields for the volume and snapshot ids but none for the mount
    // job or the expiry interval. Beyond its flags, that record's only room for more is its
    // extended set.
    long long m_mountJobId = 0;
    int m_expiryIntervalTime = 0;
    int m_volumeId = 0;
    int m_snapId = 0;
};

class ISSnapOpStat {
public:
    // Non-zero on success (unlike the SM wrappers).
    int fillXDRStruct(ISSnapOpStatXdr& rec) const;
    void dump(std::string& out) const;
    long long m_volumeId = 0;
    std::string m_volumeName;
    int m_percent = 0;
};

// ---- releases of what conversions and decoding put into records ----

class MMMsgSnapWrapper {
public:
    // The record type picks the overload at compile time. Records come in by reference so that
    // their pointers can be nulled in the caller's own struct. A record must be zeroed or filled
    // before it gets here, because an uninitialised pointer cannot be told from a real one.
    static void freeXDRStruct(MM_SMVolSnapInfo& rec);
    static void freeXDRStruct(MM_SMVolSnapInfo2& rec);
    static void freeXDRStruct(MM_SMControlHostInfo& rec);
    static void freeXDRStruct(MM_SMSnapShotEngineInfo& rec);
    static void freeXDRStruct(ISEngineXdr& rec);
    static void freeXDRStruct(MM_SMSnapToSnapInfo& rec);
    static void freeXDRStruct(MM_SMDFMJobInfo& rec);
    static void freeXDRStruct(MM_SMAppReplConfigInfo& rec);
    static void freeXDRStruct(MM_SMArrayReplicaInfo& rec);
    static void freeXDRStruct(MM_SMActiveSnapInfoMsg& rec);
    static void freeXDRStruct(ISSnapOpStatXdr& rec);
    static void freeXDRReservedStr(char*& text);
    static void freeMMSResponseHdr(MMSResponseHdr& hdr);
    // Takes the pointer itself by reference, so it must be given the variable or field that owns
    // the text and not a temporary copy of the pointer.
    static void freeString(char*& text);
};

// ---- helpers the record library's converters and releases share ----
namespace snaprec {

// A heap copy (array new) of a text, or null for an empty text. False when the copy cannot be had.
bool copyText(char*& slot, const std::string& text);
// The text a record points to, empty for null.
inline std::string text(const char* p) { return p ? std::string(p) : std::string(); }
// Deletes a text and nulls the pointer.
inline void freeText(char*& p) {
    // delete[] does nothing for null, so no test is needed. The text must come from array new;
    // memory from malloc or from plain new must not be passed.
    delete[] p;
    p = nullptr;
}
// Several texts at once.
template <class... Texts>
void freeTexts(Texts&... texts) {
    (freeText(texts), ...);
}
// A new zeroed array of n entries for a request list. False when it cannot be had.
template <class T>
bool newList(MMList<T>& l, size_t n) {
    // Cleared first, so both an empty request and a failed allocation leave a list with no entries
    // and no array. An array the list already held is not released here, so the list must not own
    // one on entry.
    l.count = 0;
    l.items = nullptr;
    if (n == 0) {
        return true;
    }
    // The trailing parentheses zero the entries. If a conversion stops at entry 2 of 5, entries 3
    // and 4 still hold null pointers, and a release can walk all five. The nothrow form returns
    // null, which becomes the false result instead of an exception.
    l.items = new (std::nothrow) T[n]();
    if (l.items == nullptr) {
        return false;
    }
    // Set only once the array exists, so the list never shows a count without entries behind it.
    l.count = static_cast<uint32_t>(n);
    return true;
}
// Releases each entry listCount walks, then the array, nulling it. An array behind a count that is no real
// count is left in place for the transport, which knows its true extent.
template <class T, class Release>
void freeList(MMList<T>& l, Release releaseEntry) {
    // The walk uses the count listCount returns and not l.count itself, so that the loop and the
    // early return judge the list by the same number.
    const int32_t n = listCount(l);
    if (n == 0) {
        return;
    }
    // Entries go first, since the pointers to their texts are stored in the array deleted below.
    for (int32_t i = 0; i < n; ++i) {
        releaseEntry(l.items[i]);
    }
    delete[] l.items;
    l.items = nullptr;
    l.count = 0;
}
template <class T>
void freeList(MMList<T>& l) {
    // For elements that own nothing, such as MM_SMVolSnapMapInfo. Used on a list of
    // MM_SMVolumeInfo, it would delete the array and lose each name.
    freeList(l, [](T&) {});
}
// Number entries own memory too: each has its key as a text, and a string entry has both key and
// value.
void freeFields(ISExtendedFieldsXdr& x);
void freeConfigs(ISConfigsXdr& c);
void freeStatus(ISStatusXdr& s);
int fillFields(const ISExtendedFieldsDS& ds, ISExtendedFieldsXdr& x);
void readFields(const ISExtendedFieldsXdr& x, ISExtendedFieldsDS& ds);
// Takes the two vectors instead of a wrapper, because SMControlHostInfo and ISArrayInfo both keep
// their configuration in this form but share no base class.
int fillConfigs(const std::vector<std::pair<std::string, int>>& ints,
                const std::vector<std::pair<std::string, std::string>>& strings, ISConfigsXdr& c);
void readConfigs(const ISConfigsXdr& c, std::vector<std::pair<std::string, int>>& ints,
                 std::vector<std::pair<std::string, std::string>>& strings);

}  // namespace snaprec
