#pragma once
// One drive pool at the storage-management service: a named set of drives of a library, possibly in a
// master pool. The object is bound to one pool id. It loads the pool record with one exchange and serves
// it through accessors (with the pool's drives, free drives, desired media types and recording formats),
// lists pools, creates, deletes and changes pools, and answers the queries that stand beside the record.
//
// Ownership of what the object hands out:
// - The four record arrays (drives, free drives, media types, recording formats) stay valid until the
//   caller hands them back through the matching delete operation, the object is re-targeted with
//   setDrivePoolId, or it is destroyed. A reload of the record does not release an array that was
//   handed out; it only releases arrays that no caller has been given. Re-targeting and destruction
//   release every array the object handed out and the caller did not hand back.
// - The short pool list returned by getDrivePoolList/getDrivePool is the caller's, handed back through
//   deleteDrivePoolList; the three-argument forms and getDrivePool hand the previous one back first.
//   Destruction does not release it.
// - The fat list belongs to the object: it lives until the next fat-list form of getDrivePoolList,
//   deleteDrivePoolFatList, setDrivePoolId or destruction.
// - The host-to-pool list belongs to the object: it lives until the next
//   getHostToDrivePoolListForMasterPool or destruction (a getHostToDrivePoolListForMasterDrivePool in
//   between does not end it).
// - Drive lists of the queries are the caller's, released with array delete.

#include <list>
#include <string>

#include "drives/MMDrivePoolRecords.h"
#include "drives/MMDriveRecords.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

class KXMMdrivePoolInfo : public KXMMbase {
public:
    KXMMdrivePoolInfo(int poolId, MLMMessageInstance* session);
    KXMMdrivePoolInfo(int poolId, int platformType);
    KXMMdrivePoolInfo(int poolId, int platformType, int contextId);
    // Pool id -1 until setDrivePoolId.
    explicit KXMMdrivePoolInfo(int platformType);
    ~KXMMdrivePoolInfo();

    // Releases the fat list and the record arrays, then binds the object to another pool.
    void setDrivePoolId(int poolId);
    // Forgets the record (the pool id stays).
    void initValues();

    // ---- the pool record ----
    // Loads the record: 0, or -1 on failure. After a service error the scalar values stay as the reply
    // gave them and the record counts as loaded, while the lists load again on their next use.
    int getDrivePoolInfo();
    // Each accessor loads the record when it is not loaded yet and returns its failure value when that
    // load fails.
    char* getDrivePoolName();                      // null
    char* getMasterPoolName();                     // null
    int getLibraryId();                            // -1
    int getMasterPoolId();                         // -1
    int getCopyMgrCtrlId();                        // 0
    bool getdrivePoolSoftState();                  // false
    bool getdrivePoolEnabled();                    // false
    int getMaxDrivesToSwitch(int& value);          // 0, or -1 with value untouched
    int getNdmpHostInfo(MMNDMPHostInfoMsg& host);  // 0, or -1
    int getNumGoodDrives();                        // -1
    // Arrays of the record and their number of entries; null and 0 when empty or on failure.
    MMDriveInfo* getDriveList(int& count);
    MMDriveInfo* getFreeDriveList(int& count);
    MMMediaTypes* getDesiredMediaType(int& count);
    MMSRecordFormats* getRecordingFormats(int& count);
    // Hand an array back (null is allowed); the next use of the list loads the record again.
    void deleteDriveList(MMDriveInfo* list);
    void deleteFreeDriveList(MMDriveInfo* list);
    void deleteMediaTypesList(MMMediaTypes* list);
    void deleteRecordingFormats(MMSRecordFormats* list);

    // ---- own exchange on every call ----
    char* getHostName();      // the object's copy, or null on failure
    char* getMAClientName();  // the object's copy, or null on failure (always on the central server)
    int getNumDrives();       // -1 on failure
    // The service's count, also when the reply carries a service error; 0 when the exchange fails.
    int getNumBadDrives();

    // ---- pool lists ----
    // 0 with the pools listed for the name (at most 1023 characters; null for all) and number, or -1
    // with count 0 (list untouched). An empty answer gives a null list and count 0.
    int getDrivePoolList(const char* name, int number, MMDrivePoolInfo*& list, int& count);
    int getDrivePoolList(int number, MMDrivePoolInfo*& list, int& count);
    int getDrivePoolList(const char* name, MMDrivePoolInfo*& list, int& count);
    // 0 with list[0] the pool, 1 with a null list when no pool is listed, -1 with a null list on failure.
    int getDrivePool(const char* name, int number, MMDrivePoolInfo*& list);
    // Not offered by the service: always -1, outputs untouched.
    int getDrivePoolListForER(int number, MMDrivePoolInfo*& list, int& count);
    void deleteDrivePoolList(MMDrivePoolInfo* list);
    // Fetches the fat list into the object: 0 or -1.
    int getDrivePoolFatList(const char* name, int number);
    // Releases the held fat list, fetches all pools and returns the object's fat list: 0 or -1 (null, 0).
    int getDrivePoolList(MMDrivePoolFatInfo*& list, int& count);
    void deleteDrivePoolFatList();

    // ---- pool changes (no central-server short cut) ----
    // Creates a pool: 0 with poolId set and the stored name in `name` (at least 64 bytes), -1 when name
    // or text1 is missing (655) or a copy fails (nothing sent), -1 with the outputs untouched when the exchange
    // fails, or the service's failure with poolId 0.
    int createDrivePool(char* name, int num1, int num2, const char* text1, int num3, int& poolId, int num4,
                        const char* text2, const char* text3, const char* text4, int num5);
    int deleteDrivePool(int poolId);
    int markDrivePoolState(bool state);
    int setMaxDrivesToSwitch(int value);
    int setDrivePoolType(int type);
    // The name is sent as at most 63 characters; null sends an empty name.
    int setDrivepoolName(const char* name, int number);
    int setCopyMgr(int copyMgrId);
    // Each text is sent as at most 1023 characters; null sends an empty text.
    int updateHost(char* first, char* second);

    // ---- queries ----
    // 0 with a new array the caller releases with array delete (null and 0 when none), or failure.
    int getDriveListFromPool(MMDriveInfo2*& list, int& count);
    // As above; each entry carries the drive id, the first text and the first three values only.
    int getDriveListUnderHost(MMDriveInfo2*& list, int& count);
    int getDrivePoolType(int& type);
    int getHostToDrivePoolListForMasterDrivePool(int masterPoolId);
    int getHostToDrivePoolListForMasterPool(int masterPoolId, MMHostToDrivePoolMsg*& list, int& count);
    // Appends the service's drive ids to `drives`; the third argument is not used.
    int getNextDrives(int number, std::list<int>& drives, int& unused);
    int getDrivePoolForVolume(int value1, int value2, int value3, long long value4, MMDrivePoolForVolumeInfo& info);
    // 0 with status 0 (every listed pool online), 1 (some) or 2 (none), or -1 with status untouched.
    // errorText, when given, receives the service's or the transport's error text, the last error's.
    int getDrivePoolStatusListByClientId(int clientId, int& status, int number, std::string* errorText);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // Releases the texts that the entries of a held fat list own.
    static void releaseFatTexts(MMDrivePoolFatInfo* entries, int count);

    bool recordLoaded();
    void releaseRecordArrays();
    int getDriveList2(MMMessage<MMDrivePoolIdReq> requestType, MMMessage<MMGetDriveListFromPoolResp> responseType,
                      bool wholeEntries, MMDriveInfo2*& list, int& count);
    int sendPoolValue(MMMessage<MMDrivePoolValueReq> requestType, MMMessage<MMDrivePoolHeaderResp> responseType,
                      int value);
    template <class Req, class Resp>
    char* fetchName(MMMessage<Req> requestType, MMMessage<Resp> responseType, ExchangeOptions options,
                    char (Resp::*replyField)[1024], char (&field)[1024]);

    bool m_recordLoaded = false;
    bool m_softState = false;
    bool m_enabled = false;
    int m_libraryId = -1;
    int m_poolId = -1;
    char m_poolName[1024] = {};
    int m_numBadDrives = 0;
    int m_numGoodDrives = 0;
    int m_maxDrivesToSwitch = -1;
    int m_masterPoolId = -1;
    MMNDMPHostInfoMsg m_ndmpHost;
    // The four record arrays; each one's loaded() is the mark its accessor depends on.
    KXMMHeldArray<MMDriveInfo> m_drives{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMDriveInfo> m_freeDrives{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMMediaTypes> m_mediaTypes{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMSRecordFormats> m_recordingFormats{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMDrivePoolInfo> m_poolList{HeldOwnership::GivenToCaller};
    KXMMHeldArray<MMDrivePoolFatInfo> m_fatList{HeldOwnership::LentToCaller, releaseFatTexts};
    KXMMHeldArray<MMHostToDrivePoolMsg> m_hostToPoolList{HeldOwnership::LentToCaller};
    int m_copyMgrCtrlId = 0;
    char m_hostName[1024] = {};
    char m_maClientName[1024] = {};
    char m_masterPoolName[64] = {};
};
