#pragma once
// SAN switch proxies (a switch's alias and address with the login for it) and SAN data paths at the
// storage-management service: register, change, list and remove switches; list and add data paths.
// The object keeps nothing of its own.

#include <list>

#include "devices/MMSanRecords.h"
#include "session/KXMMbase.h"

class KXMMSanDataPath : public KXMMbase {
public:
    explicit KXMMSanDataPath(MLMMessageInstance* session);
    explicit KXMMSanDataPath(int platformType);
    ~KXMMSanDataPath() = default;

    // The new switch id and the alias the service returns go to `info`, also after a service error.
    int addSanSwitchProxy(MMSanSwitchInfo& info);
    int deleteSanSwitchProxy(int switchId);
    // The record whole, also after a service error.
    int getSwitchInfo(int switchId, MMSanSwitchInfo& info);
    // Appends every listed switch to `switches` (which is not emptied), also after a service error.
    int getSwitchList(std::list<MMSanSwitchInfo>& switches);
    // Sends `info` with its switch id replaced by `switchId`.
    int updateSwitchInfo(int switchId, const MMSanSwitchInfo& info);
    // Send a record with only the given text (cut to its field) and the switch id set; -1 and 655
    // without sending for a null text.
    int updateSwitchIP(int switchId, char* ipAddress);
    int updateSwitchAlias(int switchId, char* alias);
    int updateSwitchLoginPassword(int switchId, char* login, char* password);

    // Empties `paths` (without releasing the texts of entries in it: release a reused list with
    // deleteSanDataPathList first) and appends every listed data path, each with its own copy of its
    // second text, also after a service error. id -1: every data path.
    int getSanDataPathList(int id, bool flag, std::list<MMSanDataPathInfo>& paths);
    int getSanDataPathList(bool flag, std::list<MMSanDataPathInfo>& paths) {
        return getSanDataPathList(-1, flag, paths);
    }
    // Releases the second text of every entry and empties the list.
    void deleteSanDataPathList(std::list<MMSanDataPathInfo>& paths);
    // -1 and 655 without sending for a null text.
    int addSanDataPath(int value, const char* text);

private:
    int updateSwitchText(int switchId, char (MMSanSwitchInfo::*field)[256], const char* text);
};
