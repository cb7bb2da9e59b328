/*
 * Registers and changes SAN switches and lists or adds SAN data paths by exchanging messages with
 * the storage-management service. The switch updates all end in updateSwitchInfo, which sends a
 * complete record, so the narrower ones first build a default record holding just their own
 * fields. Switch records keep their texts in fixed fields and can be copied freely. A data path's
 * second text is a separate heap array that its list entry points to, which is why data path lists
 * are built and released by explicit steps.
 */
#include "devices/KXMMSanDataPath.h"

#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// A switch record copied whole for a caller, its texts kept within their fields.
void copySwitch(MMSanSwitchInfo& to, const MMSanSwitchInfo& from) {
    to = from;
    terminateFields(to, &MMSanSwitchInfo::alias, &MMSanSwitchInfo::ipAddress, &MMSanSwitchInfo::login,
                    &MMSanSwitchInfo::password);
}

}  // namespace

KXMMSanDataPath::KXMMSanDataPath(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMSanDataPath::KXMMSanDataPath(int platformType) : KXMMbase(platformType) {}

int KXMMSanDataPath::addSanSwitchProxy(MMSanSwitchInfo& info) {
    KXMMExchange ex(*this, MM_ADD_SAN_SWITCH_PROXY_REQ, MM_ADD_SAN_SWITCH_PROXY_RESP);
    ex.req.info = info;
    // Only the id and alias are taken from the answer; the address, login and password in the
    // caller's record stay as they were passed in.
    return ex.runCopyingFirst([&] {
        info.switchId = ex.resp.switchId;
        copyField(info.alias, ex.resp.alias);
    });
}

int KXMMSanDataPath::deleteSanSwitchProxy(int switchId) {
    KXMMExchange ex(*this, MM_DELETE_SAN_SWITCH_PROXY_REQ, MM_DELETE_SAN_SWITCH_PROXY_RESP);
    ex.req.switchId = switchId;
    return ex.run();
}

int KXMMSanDataPath::getSwitchInfo(int switchId, MMSanSwitchInfo& info) {
    KXMMExchange ex(*this, MM_GET_SAN_SWITCH_INFO_REQ, MM_GET_SAN_SWITCH_INFO_RESP);
    ex.req.switchId = switchId;
    return ex.runCopyingFirst([&] { copySwitch(info, ex.resp.info); });
}

int KXMMSanDataPath::getSwitchList(std::list<MMSanSwitchInfo>& switches) {
    KXMMExchange ex(*this, MM_GET_SAN_SWITCH_LIST_REQ, MM_GET_SAN_SWITCH_LIST_RESP);
    // Memory running out leaves the caller's list as it was.
    return ex.runCopyingFirst([&] {
        return appendList(*this, switches, ex.resp.switches, NoMemory::EventOnly, [](const MMSanSwitchInfo& s) {
            MMSanSwitchInfo copy;
            copySwitch(copy, s);
            return copy;
        });
    });
}

int KXMMSanDataPath::updateSwitchInfo(int switchId, const MMSanSwitchInfo& info) {
    KXMMExchange ex(*this, MM_UPDATE_SAN_SWITCH_REQ, MM_UPDATE_SAN_SWITCH_RESP);
    ex.req.info = info;
    // Has to follow the whole-record copy, which would otherwise put the caller's id back: a
    // record holding id 3 sent for switch 8 must travel with 8.
    ex.req.info.switchId = switchId;
    return ex.run();
}

// The text is given: each caller refuses a null one.
int KXMMSanDataPath::updateSwitchText(int switchId, char (MMSanSwitchInfo::*field)[256], const char* text) {
    // Starts from a default record, so the request carries no current values for the switch's
    // other fields. The member pointer's type admits only 256-byte text fields.
    MMSanSwitchInfo info;
    copyField(info.*field, text);
    return updateSwitchInfo(switchId, info);
}

int KXMMSanDataPath::updateSwitchIP(int switchId, char* ipAddress) {
    if (ipAddress == nullptr) {
        refuseArgument("updateSwitchIP", "the IP address is null");
        return -1;
    }
    return updateSwitchText(switchId, &MMSanSwitchInfo::ipAddress, ipAddress);
}

int KXMMSanDataPath::updateSwitchAlias(int switchId, char* alias) {
    if (alias == nullptr) {
        refuseArgument("updateSwitchAlias", "the alias is null");
        return -1;
    }
    return updateSwitchText(switchId, &MMSanSwitchInfo::alias, alias);
}

int KXMMSanDataPath::updateSwitchLoginPassword(int switchId, char* login, char* password) {
    // Login and password travel together, so a null in either refuses the whole update rather than
    // sending half a pair.
    if (login == nullptr || password == nullptr) {
        refuseArgument("updateSwitchLoginPassword", "the login or password is null");
        return -1;
    }
    MMSanSwitchInfo info;
    copyField(info.login, login);
    copyField(info.password, password);
    return updateSwitchInfo(switchId, info);
}

int KXMMSanDataPath::getSanDataPathList(int id, bool flag, std::list<MMSanDataPathInfo>& paths) {
    KXMMExchange ex(*this, MM_GET_SAN_DATA_PATH_LIST_REQ, MM_GET_SAN_DATA_PATH_LIST_RESP);
    ex.req.id = id;
    ex.req.flag = flag ? 1 : 0;
    paths.clear();
    // Built apart and handed over whole: a failed allocation (the event alone) leaves the list empty, as
    // a failed exchange does, the entries made before it released with their texts.
    return ex.runCopyingFirst([&] {
        std::list<MMSanDataPathInfo> built;
        // Two failures end in the cleanup below: a text that cannot be duplicated returns false,
        // and a list node that cannot be allocated throws inside the callback.
        if (!buildWithoutThrowing(*this, NoMemory::EventOnly, [&] {
                const int32_t n = listCount(ex.resp.paths);
                for (int32_t i = 0; i < n; ++i) {
                    const MMSanDataPathInfo& from = ex.resp.paths.items[i];
                    // The text is duplicated before its entry exists and is held by the smart
                    // pointer meanwhile, so it is freed if emplace_back throws.
                    std::unique_ptr<char[]> text;
                    if (!dupText(*this, from.text2, text, NoMemory::EventOnly)) {
                        return false;
                    }
                    MMSanDataPathInfo& to = built.emplace_back();
                    to.value1 = from.value1;
                    copyField(to.text1, from.text1);
                    // From here the entry owns the array, and destroying the list will not free
                    // it; only an explicit delete[] does.
                    to.text2 = text.release();
                    to.value2 = from.value2;
                    to.value3 = from.value3;
                }
                return true;
            })) {
            // Needed because the list's destructor frees the nodes but not their texts. If the
            // third path fails, this releases the texts of the first two.
            deleteSanDataPathList(built);
            return false;
        }
        // Splicing moves the nodes without allocating or copying, so it cannot fail at this point
        // and each text keeps a single owner.
        paths.splice(paths.end(), built);
        return true;
    });
}

void KXMMSanDataPath::deleteSanDataPathList(std::list<MMSanDataPathInfo>& paths) {
    for (MMSanDataPathInfo& p : paths) {
        // Each pointer must be null or come from new[], which holds for entries made by
        // getSanDataPathList.
        delete[] p.text2;
        p.text2 = nullptr;
    }
    paths.clear();
}

int KXMMSanDataPath::addSanDataPath(int value, const char* text) {
    KXMMExchange ex(*this, MM_ADD_SAN_DATA_PATH_REQ, MM_ADD_SAN_DATA_PATH_RESP);
    ex.req.value = value;
    if (text == nullptr) {
        refuseArgument("addSanDataPath", "the text is null");
        return -1;
    }
    // The request's own copy, released after the exchange whatever its outcome.
    std::unique_ptr<char[]> copy;
    if (!dupText(*this, text, copy, NoMemory::EventAndError)) {
        return -1;
    }
    // The request stores a bare pointer, so `copy` must outlive run().
    ex.req.text = copy.get();
    return ex.run();
}
