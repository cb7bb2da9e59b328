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
#include <string>
#include <vector>

#include "platform/SnapRecordWrappers.h"
#include "session/KXMMbase.h"
#include "snap/KXMMSnapFrame.h"

// snap/MMSnapArrayRecords.h
struct MM_ISGenListReq;
struct MM_ISGenListResp;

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
    // Reports the class's error into the caller's volume-snapshot record (status -1).
    void reportInto(SMVolSnapInfo& info) const;
    // "SnapDebug" is raised.
    bool snapDebug() const;
    // ---- the volume-snapshot exchange and the verdicts of its answers ----
    // The texts of one volume-snapshot exchange.
    struct VolSnapTexts {
        const char* fn;
        const char* failText;      // after a failed exchange
        const char* noMemoryLog;   // when the record cannot be converted; null: the line that counts its volumes
        const char* noMemoryText;  // the class's text then
        bool keepDevices;          // the caller's devices to clean up survive the answer
    };
    template <class Answered>
    int volSnapExchange(const VolSnapTexts& t, unsigned long reqType, unsigned long respType, ExchangeOptions options,
                        SMVolSnapInfo& info, Answered answered);
    template <class Answered>
    void volSnapAnswered(SMVolSnapInfo& info, const MM_SMVolSnapInfo& answer, bool keepDevices, Answered& answered);
    bool volSnapFailed(const char* fn, const char* what, const SMVolSnapInfo& info);
    int failInto(const char* fn, int code, const char* text, SMVolSnapInfo& info);
    void volSnapOperationJudged(const char* fn, SnapShotOpType op, SMVolSnapInfo& info);
    bool volSnapListJudged(const char* fn, SMVolSnapInfo& info, bool offlineReplication);
    int volSnapsUpdated(const char* fn, SMVolSnapInfo& info);

    // ---- the parts of single operations ----
    int replicaJudged(const char* fn, long long jobId, const SMArrayReplicaInfo& replica);
    void logReplica(const char* fn, long long jobId, LogLine<const char*> format, const SMArrayReplicaInfo& replica);
    void activeSnapAnswered(const char* fn, long long jobId, const std::string& name, SMActiveSnapInfoMsg& record,
                            const MM_SMActiveSnapInfoMsg& answer);
    int failedInto(SMActiveSnapInfoMsg& record);
    void appendControllers(const char* fn, std::vector<SMArrayControllerInfo>& controllers,
                           const MMList<MM_ISArrayControllerXdr>& answer);
    void genListAnswered(const MM_ISGenListResp& answer, std::vector<ISExtendedFieldsDS>& fieldSets);
    bool genListFilled(const char* fn, MM_ISGenListReq& req, unsigned long long opCode, unsigned long long flags,
                       const std::string& reservedText, const std::vector<ISExtendedFieldsDS>& fieldSets);
    bool vendorAsked(const char* fn, MMList<ISArrayXdr>& list, const std::string& vendorName);

    // ---- the shapes that several operations share ----
    // A lookup by one key: a rejected argument fails with 103 and rejectText; otherwise find() sets the
    // key and fetches the record (1 or 0), and its failure keeps its code (60320 when it set none) with
    // failText, after logFailure() logged it.
    template <class Find, class LogFailure>
    int keyedLookup(const char* fn, bool rejected, const char* rejectLog, const char* rejectText, Find find,
                    LogFailure logFailure, const char* failText) {
        // The key goes into the caller's record before the step.
        return snapOperation(fn, 0, [&] {
            if (rejected) {
                event().DebugLvl(fn, 0, "%s", rejectLog);
                fail(103, rejectText);
                return 0;
            }
            if (find() == 1) {
                return 1;
            }
            logFailure();
            if (m_errCode == 0) {
                m_errCode = 60320;
            }
            copyField(m_errString, failText);
            return 0;
        });
    }
    template <class Setter, class Lookup>
    int lookupHost(const char* fn, bool rejected, const char* rejectLog, const char* rejectText, int flags,
                   SMControlHostInfo& host, Setter set, Lookup logFailure, const char* failText);
    int fetchArrayConfig(const char* fn, int id, SMControlHostInfo& host);
    template <class V>
    int arrayConfigValue(const char* fn, int id, const std::string& key, V& value,
                         bool (SMControlHostInfo::*read)(const std::string&, V&) const);
    template <class Setter, class LogFailure>
    int arrayLookup(const char* fn, bool rejected, const char* rejectLog, const char* rejectText, Setter set,
                    unsigned long validFlags, ISArrayInfo& array, LogFailure logFailure, const char* failText);
    struct StatusListTexts;
    template <class Req, class Resp, class Build>
    int runStatusList(KXMMExchange<Req, Resp>& ex, const StatusListTexts& t, Build build);
    int statusJudged(const StatusListTexts& t, int32_t replyCode, const char* replyText);
    struct DataSetTexts;
    template <class W, class E, class CopyBack>
    int dataSetList(std::vector<W>& wrappers, unsigned long reqType, unsigned long respType, const DataSetTexts& t,
                    CopyBack copyBack);
    int genListUser(const char* fn, unsigned long long opCode, ISExtendedFieldsDS fields,
                    std::vector<std::string>* metaData, const std::string& failLog, const std::string& doneLog,
                    int doneLevel);
};
