/*
 * Declares compile-time descriptors that pair a tag constant with three numbers, so code that
 * handles these messages can refer to a field by name instead of repeating its numbers. The App
 * group covers entity identifiers, while the StorageProvisioning group runs from the info records
 * to the requests and replies built around them. The last number can recur under different tags:
 * the client field has 0x12f3cb in both the request info and the host info. Nothing here holds
 * run-time state or needs initialising.
 */
#pragma once
// Where the fields of the storage-provisioning messages and of the entities they name lie.

#include "platform/StorageProvisioningMessages.h"
#include "session/KXMMXmlField.h"

namespace App {

// Being constexpr at namespace scope, these constants have internal linkage, so several source
// files can include the header without duplicate definitions.
constexpr XmlField CLIENT_ENTITY_ID{CLIENT_ENTITY_TAG, 0, 0, 0x253646};
constexpr XmlField USER_ENTITY_ID{USER_ENTITY_TAG, 0, 0, 0x2b2e46};
constexpr XmlField USER_GROUP_ENTITY_ID{USER_GROUP_ENTITY_TAG, 0, 0, 0x7f3daf};

}  // namespace App

namespace StorageProvisioning {

// MMSProvInfo
constexpr XmlField SPROV_INFO_REQUEST{MMSPROV_INFO_TAG, 1, 1, 0xf90f91};
constexpr XmlField SPROV_INFO_STATUS{MMSPROV_INFO_TAG, 2, 2, 0xcdcff2};
constexpr XmlField SPROV_INFO_ERROR_CODE{MMSPROV_INFO_TAG, 3, 3, 0x9cb015};
constexpr XmlField SPROV_INFO_ERROR_TEXT{MMSPROV_INFO_TAG, 4, 4, 0xcb7839};
// The two middle numbers differ here (11 and 14) and in the LUN entry below (12 and 15), so
// neither can be derived from the other.
constexpr XmlField SPROV_INFO_ARRAY_FAMILIES{MMSPROV_INFO_TAG, 11, 14, 0x12215b};
constexpr XmlField SPROV_INFO_LUNS{MMSPROV_INFO_TAG, 12, 15, 0xfa3e43};
// MMSProvRequestInfo
constexpr XmlField SPROV_REQUEST_JOB{MMSPROV_REQUEST_INFO_TAG, 1, 1, 0xbd1367};
constexpr XmlField SPROV_REQUEST_CLIENT{MMSPROV_REQUEST_INFO_TAG, 2, 2, 0x12f3cb};
constexpr XmlField SPROV_REQUEST_OP_TYPE{MMSPROV_REQUEST_INFO_TAG, 8, 8, 0x1ad567};
// MMSProvJobInfo
constexpr XmlField SPROV_JOB_ID{MMSPROV_JOB_INFO_TAG, 5, 5, 0x9a9b8};
constexpr XmlField SPROV_JOB_FLAGS{MMSPROV_JOB_INFO_TAG, 9, 9, 0xcfee87};
// MMSProvHostInfo
constexpr XmlField SPROV_HOST_CLIENT{MMSPROV_HOST_INFO_TAG, 2, 2, 0x12f3cb};
constexpr XmlField SPROV_HOST_USER{MMSPROV_HOST_INFO_TAG, 3, 3, 0x36ebcb};
constexpr XmlField SPROV_HOST_GROUP{MMSPROV_HOST_INFO_TAG, 4, 4, 0xe0f67f};
// MMSProvLUNInfo
constexpr XmlField SPROV_LUN_ID{MMSPROV_LUN_INFO_TAG, 1, 1, 0x28c000};
// The requests and replies
constexpr XmlField SPROV_MANAGE_HOST_REQ_HOST{MMSPROV_MANAGE_HOST_REQ_TAG, 4, 4, 0x10ba76};
constexpr XmlField SPROV_MANAGE_HOST_RESP_HOST{MMSPROV_MANAGE_HOST_RESP_TAG, 4, 4, 0x10ba76};
constexpr XmlField SPROV_GET_INFO_REQ_INFO{MMSPROV_GET_INFO_REQ_TAG, 2, 2, 0xd37d2a};
constexpr XmlField SPROV_GET_INFO_RESP_INFO{MMSPROV_GET_INFO_RESP_TAG, 2, 2, 0xd37d2a};
constexpr XmlField SPROV_UPDATE_INFO_REQ_INFO{MMSPROV_UPDATE_INFO_REQ_TAG, 2, 2, 0xd37d2a};
constexpr XmlField SPROV_UPDATE_INFO_RESP_INFO{MMSPROV_UPDATE_INFO_RESP_TAG, 2, 2, 0xd37d2a};
// Only the request has a header descriptor here; the info descriptors of request and reply differ
// only in their tag.
constexpr XmlField SPROV_MANAGE_LUN_REQ_HDR{MMSPROV_MANAGE_LUN_REQ_TAG, 1, 1, 0x659fc};
constexpr XmlField SPROV_MANAGE_LUN_REQ_INFO{MMSPROV_MANAGE_LUN_REQ_TAG, 2, 2, 0xd37d2a};
constexpr XmlField SPROV_MANAGE_LUN_RESP_INFO{MMSPROV_MANAGE_LUN_RESP_TAG, 2, 2, 0xd37d2a};

}  // namespace StorageProvisioning
