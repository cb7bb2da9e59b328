#include "drives/KXMMMasterDrivePool.h"

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// A master pool record copied whole for a caller, its name kept within its field.
void copyPool(MMMasterDrivePoolInfo& to, const MMMasterDrivePoolInfo& from) {
    to = from;
    terminateFields(to, &MMMasterDrivePoolInfo::name);
}

}  // namespace

KXMMMasterDrivePool::KXMMMasterDrivePool(int masterPoolId, int platformType)
    : KXMMbase(platformType), m_masterPoolId(masterPoolId) {}

KXMMMasterDrivePool::KXMMMasterDrivePool(const char* name, int platformType) : KXMMbase(platformType) {
    copyField(m_masterPoolName, name);
}

KXMMMasterDrivePool::KXMMMasterDrivePool(int platformType) : KXMMbase(platformType) {}

int KXMMMasterDrivePool::getMasterDrivePoolInfo(MMMasterDrivePoolInfo& info, int masterPoolId) {
    KXMMExchange ex(*this, MM_GET_MASTER_DRIVE_POOL_INFO_REQ, MM_GET_MASTER_DRIVE_POOL_INFO_RESP,
                    kShortCut.failingOnShortCut());
    ex.req.masterPoolId = masterPoolId;
    // The record is the caller's even when the header then reports a service error.
    return ex.runCopyingFirst([&] { copyPool(info, ex.resp.info); });
}

MMMasterDrivePoolInfo* KXMMMasterDrivePool::getMasterDrivePoolList(int& count, int selector) {
    count = 0;
    KXMMExchange ex(*this, MM_GET_MASTER_DRIVE_POOL_LIST_REQ, MM_GET_MASTER_DRIVE_POOL_LIST_RESP,
                    kShortCut.failingOnShortCut());
    ex.req.selector = selector;
    if (ex.exchange() != 0) {
        return nullptr;
    }
    // An empty answer ends the call here; a service error in its header is still the last error.
    const int32_t n = listCount(ex.resp.count, ex.resp.entries);
    if (n == 0) {
        ex.recordServiceError();
        return nullptr;
    }
    // This class raises no event for a failed allocation: it reads like an empty list, but the last
    // error tells the two apart.
    MMMasterDrivePoolInfo* list = nullptr;
    if (!copyListOut(*this, ex.resp.entries, n, list, copyPool, NoMemory::ErrorOnly)) {
        return nullptr;
    }
    if (ex.checkHeader() != 0) {
        delete[] list;
        return nullptr;
    }
    count = n;
    return list;
}

int KXMMMasterDrivePool::installMasterDrivePool(int value, char* name) {
    if (name == nullptr) {
        refuseArgument("installMasterDrivePool", "the name is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_INSTALL_MASTER_DRIVE_POOL_REQ, MM_INSTALL_MASTER_DRIVE_POOL_RESP);
    copyField(ex.req.name, name);
    ex.req.value = value;
    ex.req.zero = 0;
    ex.req.minusOne = -1;
    if (ex.run() != 0) {
        return -1;
    }
    // The caller's text holds 64 bytes: at most 63 characters of the stored name and the terminator.
    copyField(*reinterpret_cast<char(*)[sizeof(ex.resp.name)]>(name), ex.resp.name);
    return ex.resp.masterPoolId;
}

int KXMMMasterDrivePool::uninstallMasterDrivePool(int masterPoolId) {
    KXMMExchange ex(*this, MM_UNINSTALL_MASTER_DRIVE_POOL_REQ, MM_UNINSTALL_MASTER_DRIVE_POOL_RESP);
    ex.req.masterPoolId = masterPoolId;
    return ex.run();
}

int KXMMMasterDrivePool::setMaxSwitchForMasterDrivePool(int maxDrivesToSwitch) {
    KXMMExchange ex(*this, MM_SET_MAX_SWITCH_MASTER_POOL_REQ, MM_SET_MAX_SWITCH_MASTER_POOL_RESP);
    ex.req.masterPoolId = m_masterPoolId;
    ex.req.maxDrivesToSwitch = maxDrivesToSwitch;
    return ex.run();
}

int KXMMMasterDrivePool::setMasterDrivepoolName(const char* name) {
    KXMMExchange ex(*this, MM_SET_MASTER_POOL_NAME_REQ, MM_SET_MASTER_POOL_NAME_RESP);
    ex.req.masterPoolId = m_masterPoolId;
    copyField(ex.req.name, name);
    return ex.run();
}

int KXMMMasterDrivePool::setMasterPoolEnableFlag(int enableFlag) {
    KXMMExchange ex(*this, MM_SET_MASTER_POOL_ENABLE_REQ, MM_SET_MASTER_POOL_ENABLE_RESP);
    ex.req.masterPoolId = m_masterPoolId;
    ex.req.enableFlag = enableFlag;
    return ex.run();
}
