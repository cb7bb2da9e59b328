#pragma once
// Snapshots on storage arrays: volume snapshots, control hosts and their array configuration values,
// snapshot engines and relations, DFM job records, replication, data sets, active snapshots, arrays,
// clones and the generic key/value request. The class keeps its own error code and text beside the
// session's last error: every operation starts with code 0, and a failing one sets both. Operations
// return 1 for success and 0 for failure unless their comment says otherwise. Memory running out is
// one of an operation's failures, never an exception: the out-of-memory event, last error 105, and
// 60320 with "Unable to allocate memory for requested data." (a lookup keeps its own text for a
// failure of the lookup).

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/SnapRecordWrappers.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapFrame.h"

// snap/MMSnapVolRecords.h
struct MM_SMVolSnapOpResp;

// A third-party snapshot engine as the service registered it.
struct _SMThirdPartySnapInfo {
    int engineId = 0;
    std::string vendorName;
    std::string engineName;
    int value = 0;
};

// The phase of a pre- or post-snapshot command; the callers' values travel as they are.
enum KXPrePostSnapCmdPhase : int {};

class KXMMSnapAPI : public KXMMSnapFrame {
public:
    // Built on a platform type (owning a new session) or on a borrowed session, as every API class.
    using KXMMSnapFrame::KXMMSnapFrame;

    int getErrCode() const { return m_errCode; }

    // ---- volume snapshots ----
    int processVolSnapOperation(SnapShotOpType op, SMVolSnapInfo& info);
    int deleteVolumeSnaps(SMVolSnapInfo& info);
    int mountVolumes(SMVolSnapInfo& info);
    int unmountVolumes(SMVolSnapInfo& info);
    int revertVolumeSnaps(SMVolSnapInfo& info);
    int prepareVolumeSnaps(SMVolSnapInfo& info);
    int reconVolumes(SMVolSnapInfo& info);
    int prepareRemoteSnaps(SMVolSnapInfo& info);
    int createRemoteSnaps(SMVolSnapInfo& info);
    int deleteRemoteSnaps(SMVolSnapInfo& info);
    int getVolumeSnaps(SMVolSnapInfo& info);
    int updateVolumeSnaps(SMVolSnapInfo& info);
    // Looks up the job's volume snapshots, then sends the notice that prunes them (none when the lookup
    // finds nothing). Takes the session lock.
    int pruneVolumeSnapsForJob(int jobId, long unused);
    // The service's verdict (or 651 when it cannot be reached).
    int checkManagedSnap(int jobId, int appId, int copyId, int installationId, int flags, int& snapCount,
                         int& snapLimit);
    // Sends nothing; always 1.
    int doDaCADForSnapJob(int unused1, long unused2);

    // ---- control hosts and array configuration values ----
    bool getControlHostInfo(int validFlags, SMControlHostInfo& host);
    int getControlHostList(std::vector<SMControlHostInfo>& list, const char* vendorName);
    int getControlHostInfoByHostName(const char* hostName, SMControlHostInfo& host);
    int getControlHostInfoByArrayId(const char* arrayId, SMControlHostInfo& host);
    int getControlHostByControlHostId(int controlHostId, SMControlHostInfo& host);
    int getControlHostByClientId(int clientId, SMControlHostInfo& host);
    int getControlHostByClientName(const char* clientName, SMControlHostInfo& host);
    int getClientIdByControlHostId(int controlHostId, int& clientId);
    int getClientIdByControlHostName(const char* controlHostName, int& clientId);
    int getArrayConfigValueInt(int id, const std::string& key, int& value);
    int getArrayConfigValueStr(int id, const std::string& key, std::string& value);
    int getArrayConfigs(int id, SMVolSnapInfo& info);
    int getArrayConfigs(SMControlHostInfo& host);

    // ---- snapshot engines, relations, DFM jobs ----
    int getSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int unused);
    int getAutoSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int value);
    int registerThirdPartyEngine(int engineId, _SMThirdPartySnapInfo& info);
    int getSnapToSnapList(std::vector<SMSnapToSnapInfo>& list, int unused1, int unused2);
    int updateDFMJobInfoList(std::vector<SMDFMJobInfo> list);

    // ---- replication (the first three return the class's error code) ----
    int getAppReplicationConfig(unsigned long appId, unsigned long value, int flags, SMControlHostInfo& host,
                                SMAppReplConfigInfo& config, std::string& errorText);
    int addAppReplicationConfig(const SMAppReplConfigInfo& config, int flags, std::string& errorText);
    int isReplicationEnabled(int appId, int flags, bool& enabled, int& replicationType, std::string& errorText);
    int updateReplicaGroups(long long jobId, int second, int third, SMArrayReplicaInfo& replica);

    // ---- host volumes, proxy commands, snapshot index media agent ----
    // The class's error code.
    int getHostVolumeSizeDetails(long long jobId, int flags, unsigned long long& totalSpace,
                                 unsigned long long& usedSpace);
    // The class's error code.
    int executePrePostCommandOnProxy(unsigned long proxy, KXPrePostSnapCmdPhase phase, int jobId, int& result1,
                                     int& result2, std::string& text);
    // 0 or -1.
    int setSnapIndexMA(long long first, int second, int third, const std::string& fourth, int fifth);

    // ---- data sets, active snapshots, disk detach ----
    int addDataSetMembers(std::vector<SMDataSetMemberInfo>& members);
    int mapSnapDataSetMembers(std::vector<SMSnapDataSetMemberMapInfo>& maps);
    int activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record);
    int processDetachVMDisk(SMAppAwareSnapInfo& record);

    // ---- array controllers (the class's error code) ----
    int getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers, std::string& errorText,
                               int fourth, int fifth, int flags, int seventh);

    // ---- the generic key/value list request and its users ----
    int sendISGenListReq(const unsigned long long& opCode, const unsigned long long& flags,
                         const std::string& reservedText, std::vector<ISExtendedFieldsDS>& fieldSets);
    int getMetaDataUsingSnapJobCopy(const long& jobId, const int& copyId, const int& metaDataType, const int& refType,
                                    std::vector<std::string>& metaData);
    int getMetaDataUsingCloneJob(const long& cloneJobId, const int& metaDataType, const int& refType,
                                 std::vector<std::string>& metaData);
    int convertTestCloneToPermanentClone(const long& testCloneJobId);
    int updateArrayConfigValueInt(int arrayNum, const char* key, const int& value, int overrideLevel);
    int updateArrayClientId(int arrayNum, const std::string& arrayId, int clientId);

    // ---- storage arrays ----
    int getArrayInfo(unsigned long validFlags, ISArrayInfo& array);
    int getArrayInfoByArrayNum(int arrayNum, ISArrayInfo& array);
    int getArrayInfoByArrayId(const std::string& arrayId, ISArrayInfo& array);
    int getArrayInfoByHostName(const std::string& hostName, ISArrayInfo& array);
    int getArrayInfoByClientId(unsigned long clientId, ISArrayInfo& array);
    int getArrayInfoByClientName(const std::string& clientName, ISArrayInfo& array);
    int getArrayConfigs(ISArrayInfo& array);
    int getArrayList(std::vector<ISArrayInfo>& arrays, const std::string& vendorName);

    // ---- test clones, mount reservations, volume progress ----
    int addTestCloneDetailsReq(const std::vector<ISTestCloneInfo>& clones, int value);
    int extendSnapVolumeMountList(std::vector<ISVolMountRsrvInfo>& volumes, int flags);
    int updateVolumeProgress(std::vector<std::shared_ptr<ISSnapOpStat>>& stats, int value);

private:
    // The class's error into the caller's record (status -1).
    void reportInto(SMVolSnapInfo& info) const;
    void reportInto(SMActiveSnapInfoMsg& record) const;
    // "SnapDebug" is raised.
    bool snapDebug() const;

    // ---- the volume-snapshot exchange and the verdicts of its answers ----
    using VolSnapExchange = KXMMExchange<MM_SMVolSnapOpReq, MM_SMVolSnapOpResp>;
    // The texts of one volume-snapshot exchange.
    struct VolSnapTexts {
        const char* fn;
        const char* failText;               // after a failed exchange
        const char* noMemoryLog = nullptr;  // when the record cannot be converted; null: the volume count line
        const char* noMemoryText;           // the class's text then
        bool keepDevices = false;           // the caller's devices to clean up survive the answer
    };
    bool volSnapAnswered(VolSnapExchange& ex, const VolSnapTexts& t, SMVolSnapInfo& info);
    bool reportsFailure(const char* fn, const char* what, const SMVolSnapInfo& info);
    bool volSnapOperationJudged(const char* fn, SnapShotOpType op, SMVolSnapInfo& info);
    bool volSnapListJudged(const char* fn, SMVolSnapInfo& info, bool offlineReplication);
    bool volSnapsUpdated(const char* fn, SMVolSnapInfo& info);

    // ---- the parts of single operations ----
    bool replicaJudged(const char* fn, long long jobId, const SMArrayReplicaInfo& replica);
    void logReplica(const char* fn, long long jobId, const char* label, const SMArrayReplicaInfo& replica);
    bool activeSnapAnswered(const char* fn, long long jobId, const std::string& name, SMActiveSnapInfoMsg& record,
                            const MM_SMActiveSnapInfoMsg& answer);
    bool vendorAsked(const char* fn, MMList<ISArrayXdr>& list, std::unique_ptr<ISArrayXdr[]>& owner,
                     const std::string& vendorName);
    bool fetchArrayConfig(const char* fn, int id, SMControlHostInfo& host);
    template <class V>
    bool arrayConfigValue(const char* fn, int id, const std::string& key, V& value,
                          bool (SMControlHostInfo::*read)(const std::string&, V&) const);
    template <class W, class Req, class Resp, class Release>
    bool dfmJobInfoSent(const char* fn, const std::vector<W>& wrappers, MMMessage<Req> reqType,
                        MMMessage<Resp> respType, Release release);
    bool genListUser(const char* fn, unsigned long long opCode, ISExtendedFieldsDS fields,
                     std::vector<std::string>* metaData, const std::string& failLog, const std::string& doneLog,
                     int doneLevel);

    // ---- the shapes that several operations share ----
    // An argument refused before anything is sent: `text` logged at level 0 and set with 103.
    void refuseInput(const char* fn, const char* text);
    // This machine's client name ("" when it has none), logged at level 0 before a lookup sends it.
    const char* loggedClientName(const char* fn);
    // The verdict of a lookup whose answer tells whether it found the record: found, it is logged at
    // level 2; otherwise missingLog at level 0, and 60254 unless the lookup's run `failed` (its code
    // stays). Whether it found the record after a run that did not fail.
    bool lookupFound(const char* fn, bool failed, bool found, const char* missingLog);
    // A lookup by a key that failed: the class's code 60320 unless a failure set one, with `text`.
    void failLookup(const char* text);
    // A heap copy of `text` (null, or an empty std::string: none) in a request's field; false when memory
    // ran out, reported as `noMemory` says. textCopied: reported with the event and 105, the class's code
    // then 105 with its text.
    bool copiedIn(char*& field, const char* text, NoMemory noMemory);
    bool copiedIn(char*& field, const std::string& text, NoMemory noMemory) {
        return copiedIn(field, text.empty() ? nullptr : text.c_str(), noMemory);
    }
    template <class Text>
    bool textCopied(char*& field, const Text& text) {
        if (copiedIn(field, text, NoMemory::EventAndError)) {
            return true;
        }
        fail(MM_ERR_NO_MEMORY, MM_ERR_NO_MEMORY_TEXT);
        return false;
    }
    // A request's list of one entry per wrapper, each converted by convert(wrapper, entry) (false: it could
    // not), over an array (newListArray) that `owner` holds. What converted entries own stays in them for
    // the request's release, also after a failure. False after failNoMemory(fn) when the array cannot be
    // had, or 60320 with kNoConversionText (logged at level 0) when an entry cannot be converted.
    template <class E, class W, class Convert>
    bool requestList(const char* fn, MMList<E>& list, std::unique_ptr<E[]>& owner, const std::vector<W>& wrappers,
                     Convert convert) {
        if (!wrappers.empty()) {
            owner.reset(newListArray<E>(*this, wrappers.size(), NoMemory::Silent));
            if (!owner) {
                failNoMemory(fn);
                return false;
            }
        }
        pointList(list, owner.get(), wrappers.size());
        for (size_t i = 0; i < wrappers.size(); ++i) {
            if (!convert(wrappers[i], owner[i])) {
                event().DebugLvl(fn, 0, "%s", kNoConversionText);
                fail(kMissingDataCode, kNoConversionText);
                return false;
            }
        }
        return true;
    }
    // A wrapper converted by its own fillXDRStruct.
    static constexpr auto kFilled = [](const auto& wrapper, auto& entry) { return wrapper.fillXDRStruct(entry) == 0; };
    // The entries of a request's list, for its release.
    template <class E>
    static std::span<E> entriesOf(MMList<E>& list) {
        return {list.items, static_cast<size_t>(listCount(list))};
    }
    // The entries of a list read appended to the caller's `list`, one fresh wrapper per entry, in order. A
    // list that cannot take them keeps what it held and fails as failNoMemory says.
    template <class W, class E>
    bool listAppended(const char* fn, std::vector<W>& list, const MMList<E>& answer) {
        if (!appendList(list, answer)) {
            failNoMemory(fn);
            return false;
        }
        event().DebugLvl(fn, 0, "Operation completed successfully.");
        return true;
    }
    // Logs the dump of each wrapper at level 0 for the job kNoJob, after `label` with its index.
    template <class W>
    void logDumps(const char* fn, const char* label, const std::vector<W>& wrappers) {
        for (size_t i = 0; i < wrappers.size(); ++i) {
            std::string text;
            wrappers[i].dump(text, false);
            event().DebugLvl(fn, 0, kNoJob, "%s[%d] : [%s]", label, static_cast<int>(i), text.c_str());
        }
    }
};
