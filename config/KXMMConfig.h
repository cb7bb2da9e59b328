#pragma once
// The configuration class: the service-wide settings of the storage-management service (time-outs,
// drive, media and library thresholds, media-agent host lists and administration, duplicate barcodes,
// storage-policy pairs, LD configuration lookups, configuration parameters) and the messages that a
// media agent's own process sends about itself (connect, liveness, exit, updates, resynchronisation,
// label and wrong-media replies, going down, alerts).
//
// Results handed out as arrays belong to the caller, who releases them with the matching delete
// operation of this class.

#include <list>
#include <string>
#include <vector>

#include "config/MMConfigRecords.h"
#include "drives/MMDrivePoolRecords.h"
#include "session/KXMMbase.h"

// Message types of the configuration class.
constexpr unsigned long MM_GET_TIMEOUTS_REQ = 0x20000061UL;
constexpr unsigned long MM_GET_TIMEOUTS_RESP = 0x20000062UL;
constexpr unsigned long MM_SET_TIMEOUTS_REQ = 0x20000063UL;
constexpr unsigned long MM_SET_TIMEOUTS_RESP = 0x20000064UL;
constexpr unsigned long MM_GET_DRIVE_THRESH_REQ = 0x20000069UL;
constexpr unsigned long MM_GET_DRIVE_THRESH_RESP = 0x2000006aUL;
constexpr unsigned long MM_SET_DRIVE_THRESH_REQ = 0x2000006bUL;
constexpr unsigned long MM_SET_DRIVE_THRESH_RESP = 0x2000006cUL;
constexpr unsigned long MM_GET_MEDIA_THRESH_REQ = 0x2000006dUL;
constexpr unsigned long MM_GET_MEDIA_THRESH_RESP = 0x2000006eUL;
constexpr unsigned long MM_SET_MEDIA_THRESH_REQ = 0x2000006fUL;
constexpr unsigned long MM_SET_MEDIA_THRESH_RESP = 0x20000070UL;
constexpr unsigned long MM_RESET_MEDIA_AGENT_REQ = 0x20000071UL;
constexpr unsigned long MM_RESET_MEDIA_AGENT_RESP = 0x20000072UL;
constexpr unsigned long MM_GET_MEDIA_AGENT_LIST_REQ = 0x200000bbUL;
constexpr unsigned long MM_GET_MEDIA_AGENT_LIST_RESP = 0x200000bcUL;
constexpr unsigned long MM_GET_DUPLICATE_BARCODE_LIST_REQ = 0x200000d7UL;
constexpr unsigned long MM_GET_DUPLICATE_BARCODE_LIST_RESP = 0x200000d8UL;
constexpr unsigned long MM_KXMA_CONNECT_REQ = 0x2000012eUL;
constexpr unsigned long MM_KXMA_CONNECT_RESP = 0x2000012fUL;
constexpr unsigned long MM_KXMA_ALIVE_REQ = 0x20000130UL;
constexpr unsigned long MM_KXMA_ALIVE_RESP = 0x20000131UL;
constexpr unsigned long MM_EXIT_REQ = 0x20000132UL;
constexpr unsigned long MM_EXIT_RESP = 0x20000133UL;
constexpr unsigned long MM_CHANGE_HOST_STATE_REQ = 0x2000013eUL;
constexpr unsigned long MM_CHANGE_HOST_STATE_RESP = 0x2000013fUL;
constexpr unsigned long MM_ADD_HOST_REQ = 0x2000016eUL;
constexpr unsigned long MM_ADD_HOST_RESP = 0x2000016fUL;
constexpr unsigned long MM_DELETE_HOST_REQ = 0x20000170UL;
constexpr unsigned long MM_DELETE_HOST_RESP = 0x20000171UL;
constexpr unsigned long MM_GET_KXMA_UPDATES = 0x200001bfUL;
constexpr unsigned long MM_IS_ALIVE = 0x200001dcUL;
constexpr unsigned long MM_GET_STORAGE_POLICY_PAIR_REQ = 0x2000023aUL;
constexpr unsigned long MM_GET_STORAGE_POLICY_PAIR_RESP = 0x2000023bUL;
constexpr unsigned long MM_GET_LIBRARY_THRESH_REQ = 0x2000025bUL;
constexpr unsigned long MM_GET_LIBRARY_THRESH_RESP = 0x2000025cUL;
constexpr unsigned long MM_SET_LIBRARY_THRESH_REQ = 0x2000025dUL;
constexpr unsigned long MM_SET_LIBRARY_THRESH_RESP = 0x2000025eUL;
constexpr unsigned long MM_MEDIA_AGENT_SHUTDOWN = 0x2000025fUL;
constexpr unsigned long MM_SET_LOGICALLY_EXPORTED_REQ = 0x20000264UL;
constexpr unsigned long MM_SET_LOGICALLY_EXPORTED_RESP = 0x20000265UL;
constexpr unsigned long MM_STANDALONE_ALERT = 0x20000268UL;
constexpr unsigned long MM_OML_OP_KXMA_RESP = 0x20000315UL;
constexpr unsigned long MM_READ_OML_KXMA_RESP = 0x20000316UL;
constexpr unsigned long MM_WRONG_MEDIA_KXMA_RESP = 0x20000317UL;
constexpr unsigned long MM_WRONG_MEDIA_BLIND_LIB_KXMA_RESP = 0x20000318UL;
constexpr unsigned long MM_GET_MEDIA_AGENT_LIST_EX_REQ = 0x20000340UL;
constexpr unsigned long MM_GET_MEDIA_AGENT_LIST_EX_RESP = 0x20000341UL;
constexpr unsigned long MM_GET_INFO_FOR_LD_CONFIG_REQ = 0x20000344UL;
constexpr unsigned long MM_GET_INFO_FOR_LD_CONFIG_RESP = 0x20000345UL;
constexpr unsigned long MM_RESYNC_KXMA = 0x20000357UL;
constexpr unsigned long MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ = 0x2000036fUL;
constexpr unsigned long MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_RESP = 0x20000370UL;
constexpr unsigned long MM_GET_DISK_ARRAY_VENDOR_INFO_REQ = 0x20000377UL;
constexpr unsigned long MM_GET_DISK_ARRAY_VENDOR_INFO_RESP = 0x20000378UL;
constexpr unsigned long MM_GET_MM_CONFIGS_PARAM_REQ = 0x20000490UL;
constexpr unsigned long MM_GET_MM_CONFIGS_PARAM_RESP = 0x20000491UL;
constexpr unsigned long MM_SET_SCALE_OUT_APPLIANCE_TYPE = 0x200004e9UL;

class KXMMconfig : public KXMMbase {
public:
    explicit KXMMconfig(MLMMessageInstance* session);
    explicit KXMMconfig(int platformType);
    KXMMconfig(int platformType, int contextId);
    ~KXMMconfig();

    void initValues();

    // ---- service time-outs (minutes on the caller's side, seconds on the wire) ----
    // The array handed out is also remembered by the object until deleteTimeouts is given it; a failed
    // header check still hands the copied entries out with -1.
    int getTimeouts(MMtimeouts** list, int& count);
    int setTimeouts(MMtimeouts* list, int count);
    void deleteTimeouts(MMtimeouts* list);

    // ---- operations with nothing to do ----
    static int getDefaultMediaType(int mediaType);
    static int getDefaultRecordingFormat(int recordingFormat);
    int flushDatabase();
    int getDatabaseFiles(MMdbFile** files, int& count);
    void deleteDatabaseFiles(MMdbFile* files);
    // Export locations are not kept by the service: every operation answers -1.
    int manageExportLocation(int operation, int& locationId, int value, const char* text1, const char* text2);
    int addExportLocation(int& locationId, int value, const char* text1, const char* text2);
    int updateExportLocation(int locationId, int value, const char* text1, const char* text2);
    int deleteExportLocation(int locationId);

    // ---- drive, media and library thresholds ----
    int getDriveThresholds(DriveThresholds** list, int& count);
    int getMediaThresholds(MediaThresholds** list, int& count);
    int getLibraryThresholds(LibraryThresholds** list, int& count);
    int setDriveThresholds(DriveThresholds entry);
    int setMediaThresholds(MediaThresholds entry);
    int setLibraryThresholds(LibraryThresholds entry);
    void deleteDriveThresholds(DriveThresholds* list);
    void deleteMediaThresholds(MediaThresholds* list);
    void deleteLibraryThresholds(LibraryThresholds* list);

    // ---- media-agent host lists and host administration ----
    int resetMediaAgentList(const char* name, bool all);
    int resetMediaAgent(const char* name);
    int resetAllMediaAgents();
    int getMediaAgentList(MMMediaAgentInfoStruct*& list, int& count);
    int getLibraryAgentList(MMMediaAgentInfoStruct*& list, int& count);
    int getDriveAgentList(MMMediaAgentInfoStruct*& list, int& count);
    int getRsmAgentList(MMMediaAgentInfoStruct*& list, int& count);
    int getMediaAgentListEx(MMMediaAgentInfoExStruct*& list, int& count);
    void deleteMediaAgentList(MMMediaAgentInfoStruct*& list);
    void deleteMediaAgentListEx(MMMediaAgentInfoExStruct*& list);
    int enableHost(int hostId);
    int disableHost(int hostId);
    int addAgent(int value, const char* hostName);
    int deleteAgent(int value, const char* hostName);
    // The host type of the last add or delete answer; -1 before any.
    int getHostType() const { return m_hostType; }

    // ---- duplicate barcodes, storage-policy pairs, cost categories ----
    // The list is released through the object that handed it out, before its next
    // getDuplicateBarcodeList: the object remembers how many entries it holds.
    int getDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list, int& count);
    int deleteDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list);
    int getStoragePolicPair(int libraryId, int drivePoolId, MMStoragePolicyPair*& list, int& count);
    int getStoragePolicPairForLib(int libraryId, MMStoragePolicyPair*& list, int& count);
    int getStoragePolicPairForDrivePool(int drivePoolId, MMStoragePolicyPair*& list, int& count);
    int deleteStoragePolicPair(MMStoragePolicyPair*& list, int count);
    void deleteCostCategory(MMCostCategoryInfo*& list, int count);

    // ---- LD configuration, disk-array vendors, configuration parameters, appliance type ----
    // The answer is received into the caller's record, which the caller gives back to the matching
    // free operation.
    int getInfoForLDConfig(const std::vector<std::string>& mediaAgents, int value, MMGetInfoForLDConfig70Resp& resp);
    void freeMMGetInfoForLDConfig70Resp(MMGetInfoForLDConfig70Resp& resp);
    int getMaxEntityIdForLDConfig(int value, MMGetMaxEntityIdForLDConfigResp& resp);
    int getDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp);
    void freeMMGetDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp);
    int getMMConfigsParam(const char* name, MMConfigsParam& param);
    int setScaleOutAppliaceType(std::string machineName, int applianceType);

    // ---- the media agent's own process ----
    int reSyncKXMA(const char* mediaAgentName, std::list<std::string> names, bool flag, int flagBits);
    int connectKXMA(const char* mediaAgentName);
    int omlOpResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                  OMLParams* params);
    int readOmlResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                    OMLParams& params);
    int isKXMAAlive(int value);
    int exitMLM();
    int getKXMAUpdates(const char* mediaAgentName);
    int wrongMediaResp(const char* tag, bool success, int errorCode, const char* errorText, OMLParams& params);
    int isAlive();
    int wrongMediaInBlindLibResp(const char* tag, bool success, int errorCode, const char* errorText,
                                 OMLParams& params);
    int mediaAgentGoingDown(const char* mediaAgentName);
    int markMediaLogicallyExported(const char* text, int value1, int value2);
    int sendStandAloneMediaAlert(const char* text, int value);

private:
    template <class Req, class Resp, class Caller, class Convert>
    int readThresholds(unsigned long requestType, unsigned long responseType, Caller** list, int& count,
                       Convert convert);
    template <class Req, class Resp, class Entry>
    int getAgentList(unsigned long requestType, unsigned long responseType, bool shortCut, Entry*& list,
                     int& count);
    template <class Req, class Resp>
    int hostAdministration(unsigned long requestType, unsigned long responseType, int value, const char* hostName);
    int changeHostState(int hostId, int state);
    // A media agent's label or wrong-media reply; the label fields are filled only when given.
    template <class Rec>
    int labelReply(unsigned long type, const char* tag, bool success, int errorCode, const char* errorText,
                   const OMLParams* label, bool secondFlag);
    // Returns a received record that the caller held to the transport.
    void releaseKeptRecord(void* record, unsigned long size, unsigned long responseType);

    int32_t m_duplicateBarcodeCount;
    int32_t m_hostType;
    MMtimeouts* m_timeouts;
};

// For callers without an object: a temporary configuration object on the given platform type adds or
// deletes the agent and is destroyed again.
extern "C" int addAgent(int platformType, int value, char* hostName);
extern "C" int deleteAgent(int platformType, int value, char* hostName);
