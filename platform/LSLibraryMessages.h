#pragma once
// Stand-ins for the platform's XML message classes of LS libraries: the library property update (one
// way), the configuration update with its parameters and drive maps, the configuration update's reply,
// the drive reservation reply (one way) and the drive usage query, both lists of drive elements. Each
// message is a CNMessageBase of namespace 10 with its own tag; the fields are set and read through the
// base's typed accessors.

#include "platform/CNMessageBase.h"

namespace VazerUvadavi {

constexpr unsigned long LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG = 0x0a00003bUL;
constexpr unsigned long MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG = 0x0a000040UL;
constexpr unsigned long MM_LS_UPDATE_LIBRARY_CONFIG_TAG = 0x0a000041UL;
constexpr unsigned long MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG = 0x0a000042UL;
constexpr unsigned long MM_LS_DRIVE_ELEMENT_TAG = 0x0a00003cUL;
constexpr unsigned long MM_LS_RESERVE_DRIVE_RESP_TAG = 0x0a00003eUL;
constexpr unsigned long MM_LS_DRIVE_USAGE_DETAILS_REQ_TAG = 0x0a000043UL;

class LSUpdateLibraryPropertyReq : public CNMessageBase {
public:
    LSUpdateLibraryPropertyReq() : CNMessageBase(10, 108) { setTagID(LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG); }
};

class MMLSUpdateLibraryConfig : public CNMessageBase {
public:
    MMLSUpdateLibraryConfig() : CNMessageBase(10, 36) { setTagID(MM_LS_UPDATE_LIBRARY_CONFIG_TAG); }
};

class MMLSUpdateLibraryConfigParams : public CNMessageBase {
public:
    MMLSUpdateLibraryConfigParams() : CNMessageBase(10, 33) { setTagID(MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG); }
};

// One drive of an LS library's configuration; its caller fills its fields.
class MMLSDriveMap : public CNMessageBase {
public:
    MMLSDriveMap() : CNMessageBase(10, 34) {}
};

class MMLSUpdateLibraryConfigResp : public CNMessageBase {
public:
    MMLSUpdateLibraryConfigResp() : CNMessageBase(10, 37) { setTagID(MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG); }
};

class MMLSDriveElement : public CNMessageBase {
public:
    MMLSDriveElement() : CNMessageBase(10, 0x46) { setTagID(MM_LS_DRIVE_ELEMENT_TAG); }
};

class MMLSReserveDriveResp : public CNMessageBase {
public:
    MMLSReserveDriveResp() : CNMessageBase(10, 0x1b) { setTagID(MM_LS_RESERVE_DRIVE_RESP_TAG); }
};

class MMLSDriveUsageDetailsReq : public CNMessageBase {
public:
    MMLSDriveUsageDetailsReq() : CNMessageBase(10, 0x57) { setTagID(MM_LS_DRIVE_USAGE_DETAILS_REQ_TAG); }
};

}  // namespace VazerUvadavi
