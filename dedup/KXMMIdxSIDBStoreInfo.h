#pragma once
// Deduplication stores (SIDB stores, deduplication databases) as the service keeps them: stores and
// substores, their keys, usage and snapshot times, silo volumes, corruption and repair lists,
// archive-file validation, the deduplication-database move, and the one-way replies of the media
// agent's processes that do the work. The object keeps nothing between calls.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "config/MmStatus.h"
#include "dedup/MMDedupPlaceholderRecords.h"
#include "dedup/MMIdxSIDBKeyRecords.h"
#include "dedup/MMIdxSIDBMaintenanceRecords.h"
#include "dedup/MMIdxSIDBMoveRecords.h"
#include "dedup/MMIdxSIDBRepairRecords.h"
#include "dedup/MMIdxSIDBSiloRecords.h"
#include "dedup/MMIdxSIDBStoreInfo.h"
#include "dedup/MMIdxSIDBStoreRecords.h"
#include "dedup/MMIdxSIDBSubStoreRecords.h"
#include "platform/IndexCacheMessages.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"
#include "session/KXMMbase.h"

class KXMMIdxSIDBStoreInfo : public KXMMbase {
public:
    explicit KXMMIdxSIDBStoreInfo(MLMMessageInstance* session);
    explicit KXMMIdxSIDBStoreInfo(int platformType);

    // ---- stores ----
    int addIdxSIDBStore(MMIdxSIDBStoreInfo& store);
    int removeSIDBStore(int storeId);
    int getSIDBStoreInfo(int storeId, int lookupMode, int copyId, int volumeId, MMIdxSIDBStoreInfo& store);
    int getSIDBStoreInfo(int storeId, MMIdxSIDBStoreInfo& store);
    int getSIDBStoreInfoByCopyId(int copyId, MMIdxSIDBStoreInfo& store);
    int getSIDBStoreInfoByVolumeId(int volumeId, MMIdxSIDBStoreInfo& store);
    // A new array (array new, the caller's; released with array delete), null for none.
    int getSIDBStoreList(int filter1, int filter2, int filter3, int filter4, MMIdxSIDBStoreInfo*& stores, int& count);
    int updateSIDBStore(int storeId, int value, const MMIdxSIDBStoreInfo& store, int lastValue);
    int pruneArchFileSIDBKeys(const std::vector<MMArchFileIdKRIdCopyIdInfo>& keys);
    // Takes the session lock.
    int removeUnusedSIDBStoreResp(char* tag, int value1, int value2, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int removeUnusedSIDBSubStoreResp(char* tag, int value1, int value2, int value3, bool success, int errorCode,
                                     char* errorText);

    // ---- substores ----
    int addIdxSIDBSubStore(MMIdxSIDBSubStoreInfo& subStore);
    int removeSIDBSubStore(int firstId, int secondId);
    // Takes the session lock, except on a central server.
    int getSIDBSubStoreInfo(int key1, int key2, int key3, MMIdxSIDBSubStoreInfo& subStore, MMIdxSIDBStoreInfo& store);
    // A new array (array new, the caller's; released with array delete), null for none.
    int getSIDBSubStoreList(int storeId, int flags, MMIdxSIDBSubStoreInfo*& subStores, MMIdxSIDBStoreInfo& store,
                            int& count, int& value, int key5, int key8);
    int updateSIDBSubStore(int firstId, int secondId, const MMIdxSIDBSubStoreInfo& subStore, int lastValue);
    // Takes the session lock.
    int updateSIDBSubStoreInfoList(const MMIdxSIDBStoreInfo& store, int value, MMIdxSIDBSubStoreInfo* subStores,
                                   int* ints, int count);
    int updateDDBUsageStats(std::vector<MMIdxSIDBSubStoreUsageInfo>& usage);
    int getDedupInfo(MMIdxSIDBPropertiesReq& request, MMIdxSIDBPropertiesResp& reply);
    // The list operations append to the caller's vector; they never clear it.
    int getSIDBSubStoresToBackupOnMA(int value5, int value6, std::vector<MMIdxSIDBSubStoreInfo>& subStores);
    int getCorruptedSubStoreList(int value6, std::vector<MMIdxSIDBSubStoreInfo>& subStores);
    int getCorruptedSubStoreListForCopy(int copyId, std::vector<MMIdxSIDBSubStoreInfo>& subStores, int& errorCode);

    // ---- silo volumes ----
    int recallSiloVolReq(MMRecallSiloVolReq& request, MMRecallSiloVolResp& reply);
    // The reply's text becomes the caller's own copy (array delete); the reply's other pointers are
    // null in what the caller receives.
    int getSiloVolInfoReq(MMGetSiloVolInfoReq& request, MMGetSiloVolInfoResp& reply);
    // The listed volumes become the caller's own array (array delete).
    int getMigratedSiloVolumesReq(MMGetMigratedSiloVolumesReq& request, MMGetMigratedSiloVolumesResp& reply);
    int SetSILOVolumeStatusRequest(KXMASILODiskCleanupList* list, unsigned int& firstCount, unsigned int& secondCount);
    // Takes the session lock.
    int SiloDiskCleanupResp(const char* tag, KXMASILODiskCleanupList* list, bool success, int errorCode,
                            char* errorText);

    // ---- snapshot times, AVC lists, replay, key cloning ----
    int getAVCListForSICopy(int copyId, std::vector<MMAVCInfo>& entries);
    int setSIDBLastSnapTime(int value1, int value2, int value3);
    int getSIDBLastSnapTime(int value1, int value2, int& lastSnapTime);
    // The reply's text becomes the caller's own copy (array delete); the reply's other pointers are
    // null in what the caller receives.
    int replayPrunedDeletedAF(MMSIDBReplayPrunedDeletedAFReq& request, MMSIDBReplayPrunedDeletedAFResp& reply);
    int cloneSIDBKey(int value1, int value2, unsigned int value3);

    // ---- corruption and repair ----
    int deleteCorruptDDBStoreFiles(int value1, int value2, unsigned int value3, int value4, int value5);
    // Takes the session lock.
    int deleteCorruptedDDBStoreFilesKXMAResp(char* tag, int value1, int value2, int value3, int value4, bool success,
                                             int errorCode, char* errorText);
    int createBadChunkInfoList(std::vector<MMBadChunkInfo>& chunks, int value);
    int createBadChunkInfoList(std::vector<MMBadChunkInfo>& chunks);
    // Takes the session lock, except on a central server.
    int getBadChunkInfoListForStore(int value1, int value2, unsigned long long value3, int value4,
                                    std::vector<MMBadChunkInfo>& chunks);
    int getAFsToRecopyForCopy(int copyId, std::vector<MMAFToRecopy>& archFiles, int& value);
    int clearAFsToRecopyInfoForCopy(int value1, int value2);

    // ---- the deduplication-database move ----
    int doMoveFilesFrameworkInit(MoveFilesInput& input, MoveFilesResponse& output);
    int doMoveFilesFrameworkPhysicalMove(MoveFilesInput& input, MoveFilesResponse& output);
    int handleCreateICLRequest(int value1, int value2, int value3, int targetHostId, std::string label, int value4);
    int doPostMoveMAOperation(KXOpType operation, const PostMoveMAOperationData& data);
    int sendMoveFileLivelinessCheckReq(int value1, int value2);
    int updateDDBMoveStats(MMDataTransferStatusUpdateReq& counters);
    int updateMoveJobValidationProgress(VazerUvadavi::MMMoveJobValidationProgressUpdateReq& message);
    // Takes the session lock.
    int handleDDBMoveResp(int value1, int value2, int status, char* tag, bool success, int errorCode, char* errorText);
    int handleCleanupDDBResp(MMCleanupFilesKXMAResp& reply);
    // Takes the session lock.
    int handleCreateICLKXMAResp(MMCreateICLLabelKXMAResp& reply, char* tag, bool success, MmStatus status,
                                char* errorText);

    // ---- archive-file validation and store maintenance ----
    // Takes the session lock.
    int getAFStatus(int storeId, std::vector<AFValidInfo>& archFiles);
    // Takes the session lock.
    int getAFStatus(int storeId, std::vector<AFValidInfo>& archFiles, int subStoreId, int phaseNumber);
    int getCorruptedSubStoreListForSIDBStore(int storeId, std::vector<MMIdxSIDBSubStoreInfo>& subStores,
                                             int& errorCode);
    int launchArchFileTablePopulate(int value1, int value2, int value3, int value4, const char* path);
    int upgradeSIDBSubStore(int value1, int value2, int value3, int value4, int value5, int value6, int& result,
                            bool flag);
    // The four below leave the decoded reply in the caller's response record, which the caller hands
    // back to the matching free operation once read (getDDBInfo's to freeUpdateDDBInfoResponse).
    // Takes the session lock, except on a central server.
    int getVolListForStore(MMGetStoreVolsReq& request, MMGetStoreVolsResp& reply);
    // Takes the session lock, except on a central server.
    int getChunkStatus(MMValidateChunkListReq& request, MMValidateChunkListResp& reply);
    // Takes the session lock, except on a central server.
    int updateDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply);
    // Takes the session lock, except on a central server.
    int getDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply);
    void freeGetVolListForStoreResponse(MMGetStoreVolsResp& reply);
    void freeGetChunkStatusResponse(MMValidateChunkListResp& reply);
    void freeUpdateDDBInfoResponse(MMSIDBSubStoreUpdateResp& reply);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // The job id of the lines that belong to no job, and the return code a failure line gives a failed step.
    static constexpr long long kNoJobId = -123456;
    static constexpr int kStepFailed = -1;
    // The substore list query with the selection fields given as (field number 1 to 11, value); the
    // listed substores are appended before the header check; the reply header's error code goes to
    // `errorCode` when given.
    int appendSubStores(ExchangeOptions options, std::initializer_list<std::pair<int, int32_t>> selection,
                        std::vector<MMIdxSIDBSubStoreInfo>& subStores, int* errorCode);
    template <class Req, class Resp>
    int callerKeptExchange(const char* function, const char* operation, const char* asked, const char* what,
                           Req& request, Resp& reply, MMMessage<Req> requestType, MMMessage<Resp> responseType);
    int exchangeDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply);
    int validateAFList(const char* function, int storeId, std::vector<AFValidInfo>& archFiles, int subStoreId,
                       int phaseNumber, bool alwaysList);
};

// A reply copied whole for the caller, with its text as the caller's own copy (array delete) and a
// null error-text pointer: nothing the caller receives points into the reply, which is released on
// return. False after a failed copy (reported).
template <class Resp>
inline bool copyReplyWithText(KXMMbase& api, Resp& out, const Resp& reply) {
    out = reply;
    out.hdr.errorText = nullptr;
    bool failed = false;
    out.text = dupText(api, reply.text, failed, NoMemory::EventAndError);
    return !failed;
}
