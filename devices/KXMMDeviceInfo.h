#pragma once
// Storage devices and their controllers registered with the storage-management service: add, remove,
// rename, enable and disable them, change controllers, list every device with its controllers or the
// controllers of one mount path, and the media agent's replies to device configuration requests. The
// object keeps nothing of its own.

#include <vector>

#include "devices/MMDeviceRecords.h"
#include "session/KXMMbase.h"

class KXMMDeviceInfo : public KXMMbase {
public:
    explicit KXMMDeviceInfo(MLMMessageInstance* session);
    explicit KXMMDeviceInfo(int platformType);
    ~KXMMDeviceInfo() = default;

    // The new device's id and name go to `device`, its controller's id to `controller`, also when the
    // service reports an error.
    int addDevice(MMDeviceParams& device, MMDeviceControllerParams& controller, int value);
    // The controller record names its device itself: `deviceId` is not sent.
    int addDeviceController(int deviceId, const MMDeviceControllerParams& controller, int& controllerId);
    int removeDevice(int deviceId);
    int removeDeviceController(int controllerId);
    // -1 and 655 without sending for a null name; a name is sent as at most 127 characters.
    int renameDevice(int deviceId, char* name);
    int setDeviceStatus(int deviceId, bool enabled);
    int setDeviceControllerStatus(int controllerId, bool enabled);
    int enableDevice(int deviceId) { return setDeviceStatus(deviceId, true); }
    int disableDevice(int deviceId) { return setDeviceStatus(deviceId, false); }
    int enableDeviceController(int controllerId) { return setDeviceControllerStatus(controllerId, true); }
    int disableDeviceController(int controllerId) { return setDeviceControllerStatus(controllerId, false); }
    // Texts cut to 1023, 2047 and 1023 characters; a null text is sent empty.
    int updateDeviceController(int controllerId, char* text1, char* text2, char* text3, int value);
    int setDevCtrlStatusByDevice(int first, int second, bool status1, bool status2, bool status3);
    int setDruId(int deviceId, int druId);
    // Sends the controllers in vector order (each one's controller record and first value).
    int configDeviceControllerList(int key, std::vector<MMConfigDeviceControllerInfo>& controllers);

    // A new array of `count` devices, each with its own controller array (an empty one for none), for
    // the caller to release with freeDeviceList; null and 0 for none, also on the central server,
    // where nothing is sent. The copies stay with the caller after a service error. After a failed
    // allocation -1 with null and 0.
    int getDeviceList(MMDeviceInfo*& devices, int& count);
    // A new array of `count` controllers (array delete), null and 0 for none. A service error gives -1
    // and its error as the last error; the entries it carried are still handed over.
    int getDeviceControllersForMountPath(int first, int second, MMDeviceControllerMsg*& controllers, int& count);
    // Releases a list from getDeviceList (the first `count` entries' controllers, then the array) and
    // sets the pointer to null; a null pointer does nothing.
    void freeDeviceList(MMDeviceInfo*& devices, int count);

    // The media agent's replies. -1 and 655 without sending for a null tag.
    // `first` and `second` travel in reverse order.
    // Releases the session lock its caller took. It releases it once, whether or not it sends.
    int deviceConfigKXMAResp(const char* tag, bool success, int errorCode, char* errorText, int first, int second,
                             bool status1, bool status2, bool status3);
    // Releases the session lock its caller took. It releases it once, whether or not it sends.
    int deviceDeconfigKXMAResp(const char* tag, bool success, int errorCode, char* errorText, int first, int second,
                               bool status1, bool status2, bool status3);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // Either reply, in its own message's record.
    template <class Rec>
    int sendConfigReply(const char* operation, MMMessage<Rec> type, const char* tag, bool success, int errorCode,
                        char* errorText, int first, int second, bool status1, bool status2, bool status3);
};
