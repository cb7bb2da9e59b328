#pragma once
// A library controller: the process on a media agent that drives a removable-media library for the
// service. Its notices and replies go one way, under the session lock; its administration requests
// (install, remove, enable, switch, reset, host, activation) await the service's answer.

#include <vector>

#include "libraries/MMLcpRecords.h"
#include "session/KXMMbase.h"

class KXMMlcpInfo : public KXMMbase {
public:
    explicit KXMMlcpInfo(MLMMessageInstance* session);
    explicit KXMMlcpInfo(int platformType);
    KXMMlcpInfo(int platformType, int contextId);

    void initValues() {}

    // ---- notices (0, or -1 when refused (655) or not sent) ----
    // Takes the session lock.
    int markLcpOnline(char* libraryName, char* lcpName, int value);
    // Takes the session lock.
    int markLcpOffline(char* libraryName, char* lcpName, int value);
    // Takes the session lock.
    int sendLcpBootReq(char* libraryName, char* lcpName);
    // Takes the session lock.
    int sendLCPConfig(MMLcpConfig* config);
    // The first argument has no place in the message.
    // Takes the session lock.
    int sendLibraryControllerMessage(char* unused, char* text1, char* text2, char* message);

    // ---- replies: the tag is required (655 without it); a null configuration is sent zero-filled ----
    // Takes the session lock.
    int sendLcpMountResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                             MMLcpConfig* config);
    // Takes the session lock.
    int sendLcpUnMountResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                               MMLcpConfig* config);
    // Takes the session lock.
    int sendLibraryScanResponse(char* tag, char* textA, bool success, int errorCode, char* errorText,
                                MMLcpConfig* config);
    // Takes the session lock.
    int sendDcpLoadResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int sendDcpUnLoadResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int sendLoadCleaningMediaResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                      char* errorText);
    // Takes the session lock.
    int sendEraseMediaResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int sendSCSI2ReleaseResetResponse(char* tag, char* textA, char* textB, int value, bool success, int errorCode,
                                      char* errorText);
    // Takes the session lock.
    int sendMoveMediaResponse(char* tag, bool success, int errorCode, char* errorText, MMLcpConfig* config);
    // Takes the session lock.
    int sendLmsActivateResp(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                            MMLcpConfig* config);
    // Takes the session lock.
    int sendDriveValidationResp(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                                int value1, int value2, int value3, long long number, bool flag);
    // Fills a reply head; false when the tag is null or the error text could not be copied.
    bool extractKXMAResponse(MMKXMACommonResp& head, char* tag, bool success, int errorCode, char* errorText);

    // ---- administration (0 or -1) ----
    int setScsiId(int value, const char* scsiId);
    int setDriveCount(int value1, int value2);
    int setDeviceName(const char* deviceName, int value);
    int setLcpEnabled(int value1, int value2);
    int switchControl(int value1, int value2);
    int resetController(int value);
    int uninstallLCP(int value);
    int updateHost(int value, char* text1, char* text2);
    // The service's answer is written back into the parameters, also when it reports an error.
    int installLCP(MMSLcpParams* params);
    int activateDeactivateController(const std::vector<int>& controllerIds, const std::vector<int>& hostIds,
                                     int activate);
    int activateControllers(const std::vector<int>& controllerIds);
    int activateControllersForHost(const std::vector<int>& hostIds);
    int deactivateControllers(const std::vector<int>& controllerIds);
    int deactivateControllersForHost(const std::vector<int>& hostIds);

private:
    int sendStatus(const char* operation, char* libraryName, char* lcpName, int state, int value);
    template <class Rec>
    int sendTextsReply(const char* operation, MMMessage<Rec> type, char* tag, char* textA, char* textB, bool success,
                       int errorCode, char* errorText);
};
