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
#include "config/MMCostCategoryInfo.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

class KXMMconfig : public KXMMbase {
public:
    explicit KXMMconfig(MLMMessageInstance* session);
    explicit KXMMconfig(int platformType);
    KXMMconfig(int platformType, int contextId);
    ~KXMMconfig();

    void initValues();

    // ---- service time-outs (minutes on the caller's side, seconds on the wire) ----
    // The array handed out is also remembered by the object until deleteTimeouts is given it; a failed
    // header check still hands the copied entries out with -1. No entries (a count of 0 or less, or
    // of 2^31 and more): -1 with count 0 and no list. The array is the caller's: deleteTimeouts of any
    // configuration object releases it, once; the object's destruction releases the one it remembers
    // only if it has not come back yet. A pointer not handed out, or back already, releases nothing.
    // When the array cannot be recorded as handed out: -1, no list, count 0, the event and error 105.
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
    // Takes the session lock.
    int omlOpResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                  OMLParams* params);
    // Takes the session lock.
    int readOmlResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                    OMLParams& params);
    // Takes the session lock.
    int isKXMAAlive(int value);
    int exitMLM();
    // Takes the session lock.
    int getKXMAUpdates(const char* mediaAgentName);
    // Takes the session lock.
    int wrongMediaResp(const char* tag, bool success, int errorCode, const char* errorText, OMLParams& params);
    int isAlive();
    // Takes the session lock.
    int wrongMediaInBlindLibResp(const char* tag, bool success, int errorCode, const char* errorText,
                                 OMLParams& params);
    int mediaAgentGoingDown(const char* mediaAgentName);
    int markMediaLogicallyExported(const char* text, int value1, int value2);
    int sendStandAloneMediaAlert(const char* text, int value);

private:
    template <class Req, class Resp, class Caller, class Convert>
    int readThresholds(const char* operation, MMMessage<Req> requestType, MMMessage<Resp> responseType, Caller** list,
                       int& count, Convert convert);
    template <class Req, class Resp, class Entry>
    int getAgentList(MMMessage<Req> requestType, MMMessage<Resp> responseType, ExchangeOptions options, Entry*& list,
                     int& count);
    template <class Req, class Resp>
    int hostAdministration(const char* operation, MMMessage<Req> requestType, MMMessage<Resp> responseType, int value,
                           const char* hostName);
    int changeHostState(int hostId, int state);
    // A media agent's label or wrong-media reply; the label fields are filled only when given.
    template <class Rec>
    int labelReply(const char* operation, MMMessage<Rec> type, const char* tag, bool success, int errorCode,
                   const char* errorText, const OMLParams* label, bool secondFlag);

    int32_t m_duplicateBarcodeCount;
    int32_t m_hostType;
    // The time-out array last handed out: the caller owns it, but the object releases it when it is
    // still remembered at destruction.
    KXMMHeldArray<MMtimeouts> m_timeouts{HeldOwnership::GivenToCaller};
};

// For callers without an object: a temporary configuration object on the given platform type adds or
// deletes the agent and is destroyed again.
extern "C" int addAgent(int platformType, int value, char* hostName);
extern "C" int deleteAgent(int platformType, int value, char* hostName);
