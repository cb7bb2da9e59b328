/*
 * Gives each message kind its own C++ type, so that code picks a class by name and the default
 * constructor fills in the identifying numbers. One macro generates all the classes: it passes
 * namespace and class number to CNMessageBase, then sets the tag. A message held as a plain
 * CNMessageBase can be turned into a named type by construction or assignment. The tag and class
 * number constants are also usable on their own, for calls that take those numbers as arguments.
 */
#pragma once
// The XML message classes of storage provisioning (namespace 0x6b) and the entities they name
// (namespace 0x12). The classes add no members to CNMessageBase; where their fields lie is the
// library's own knowledge (snap/MMSProvFields.h).

#include "platform/CNMessageBase.h"

namespace App {

constexpr unsigned long CLIENT_ENTITY_TAG = 0x122fd3aeUL;
constexpr unsigned long USER_ENTITY_TAG = 0x128053aeUL;
constexpr unsigned long USER_GROUP_ENTITY_TAG = 0x12bd6257UL;

// The tag is set in the constructor body because the base has its own default: namespace 10 with
// class 0x44 gives 0x0a000044. Construction and assignment from a CNMessageBase hand the source
// straight to the base and do not compare its class number or tag with this class, so the caller
// must pick the matching type. The expansion ends without a semicolon; each use supplies it.
#define KXMM_SPROV_MESSAGE(Name, ns, number, tagValue)             \
    class Name : public CNMessageBase {                            \
    public:                                                        \
        Name() : CNMessageBase(ns, number) { setTagID(tagValue); } \
        Name(const CNMessageBase& other) : CNMessageBase(other) {} \
        Name& operator=(const CNMessageBase& other) {              \
            CNMessageBase::operator=(other);                       \
            return *this;                                          \
        }                                                          \
    }

KXMM_SPROV_MESSAGE(ClientEntity, 0x12, 4, CLIENT_ENTITY_TAG);
KXMM_SPROV_MESSAGE(UserEntity, 0x12, 15, USER_ENTITY_TAG);
KXMM_SPROV_MESSAGE(UserGroupEntity, 0x12, 16, USER_GROUP_ENTITY_TAG);

}  // namespace App

namespace StorageProvisioning {

constexpr int SPROV_NAMESPACE = 0x6b;

constexpr unsigned long MMSPROV_INFO_TAG = 0x6b00cb8aUL;
constexpr unsigned long MMSPROV_REQUEST_INFO_TAG = 0x6bbc657fUL;
constexpr unsigned long MMSPROV_JOB_INFO_TAG = 0x6b9ae715UL;
constexpr unsigned long MMSPROV_HOST_INFO_TAG = 0x6bd95352UL;
constexpr unsigned long MMSPROV_LUN_INFO_TAG = 0x6b2dc9f7UL;
constexpr unsigned long MMSPROV_ARRAY_FAMILY_INFO_TAG = 0x6b2dc9f8UL;
// This tag equals namespace 0x6b in the top byte plus class number 18 (0x12); the other tags share
// the top byte, but their low bytes do not follow from the class number.
constexpr unsigned long MMSPROV_XML_REQUEST_HDR_TAG = 0x6b000012UL;

constexpr unsigned long MMSPROV_MANAGE_HOST_REQ_TAG = 0x6b872955UL;
constexpr unsigned long MMSPROV_MANAGE_HOST_RESP_TAG = 0x6b5e01f9UL;
constexpr unsigned long MMSPROV_GET_INFO_REQ_TAG = 0x6bc782b6UL;
constexpr unsigned long MMSPROV_GET_INFO_RESP_TAG = 0x6b28d4b8UL;
constexpr unsigned long MMSPROV_UPDATE_INFO_REQ_TAG = 0x6b0aa0abUL;
constexpr unsigned long MMSPROV_UPDATE_INFO_RESP_TAG = 0x6b497563UL;
constexpr unsigned long MMSPROV_MANAGE_LUN_REQ_TAG = 0x6b91dafaUL;
constexpr unsigned long MMSPROV_MANAGE_LUN_RESP_TAG = 0x6ba984f4UL;

// Class numbers of the nested objects, for getObjectAccessor.
constexpr int SPROV_INFO_CLASS = 22;
constexpr int SPROV_REQUEST_INFO_CLASS = 37;
constexpr int SPROV_JOB_INFO_CLASS = 33;
constexpr int SPROV_HOST_INFO_CLASS = 19;
// These repeat the literals given to the App entity classes above, so both places must change
// together.
constexpr int ENTITY_NAMESPACE = 0x12;
constexpr int CLIENT_ENTITY_CLASS = 4;
constexpr int USER_ENTITY_CLASS = 15;
constexpr int USER_GROUP_ENTITY_CLASS = 16;

KXMM_SPROV_MESSAGE(MMSProvInfo, SPROV_NAMESPACE, SPROV_INFO_CLASS, MMSPROV_INFO_TAG);
KXMM_SPROV_MESSAGE(MMSProvRequestInfo, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS, MMSPROV_REQUEST_INFO_TAG);
KXMM_SPROV_MESSAGE(MMSProvJobInfo, SPROV_NAMESPACE, SPROV_JOB_INFO_CLASS, MMSPROV_JOB_INFO_TAG);
KXMM_SPROV_MESSAGE(MMSProvHostInfo, SPROV_NAMESPACE, SPROV_HOST_INFO_CLASS, MMSPROV_HOST_INFO_TAG);
KXMM_SPROV_MESSAGE(MMSProvLUNInfo, SPROV_NAMESPACE, 23, MMSPROV_LUN_INFO_TAG);
KXMM_SPROV_MESSAGE(MMSProvArrayFamilyInfo, SPROV_NAMESPACE, 24, MMSPROV_ARRAY_FAMILY_INFO_TAG);
KXMM_SPROV_MESSAGE(MMXMLRequestHdr, SPROV_NAMESPACE, 18, MMSPROV_XML_REQUEST_HDR_TAG);
// Each response has the class number after its request: 1 and 2, 8 and 9, 13 and 14, 5 and 6.
KXMM_SPROV_MESSAGE(MMSProvManageHostReq, SPROV_NAMESPACE, 1, MMSPROV_MANAGE_HOST_REQ_TAG);
KXMM_SPROV_MESSAGE(MMSProvManageHostResp, SPROV_NAMESPACE, 2, MMSPROV_MANAGE_HOST_RESP_TAG);
KXMM_SPROV_MESSAGE(MMSProvGetInfoReq, SPROV_NAMESPACE, 8, MMSPROV_GET_INFO_REQ_TAG);
KXMM_SPROV_MESSAGE(MMSProvGetInfoResp, SPROV_NAMESPACE, 9, MMSPROV_GET_INFO_RESP_TAG);
KXMM_SPROV_MESSAGE(MMSProvUpdateInfoReq, SPROV_NAMESPACE, 13, MMSPROV_UPDATE_INFO_REQ_TAG);
KXMM_SPROV_MESSAGE(MMSProvUpdateInfoResp, SPROV_NAMESPACE, 14, MMSPROV_UPDATE_INFO_RESP_TAG);
KXMM_SPROV_MESSAGE(MMSProvManageLUNReq, SPROV_NAMESPACE, 5, MMSPROV_MANAGE_LUN_REQ_TAG);
KXMM_SPROV_MESSAGE(MMSProvManageLUNResp, SPROV_NAMESPACE, 6, MMSPROV_MANAGE_LUN_RESP_TAG);

#undef KXMM_SPROV_MESSAGE

// The operation of a provisioning request.
enum SProvOpType {
    // A missing field read with getint64 also gives 0, so an absent operation read that way looks
    // like this one.
    SPROV_OP_GET = 0,
    SPROV_OP_CREATE = 1,
    SPROV_OP_DELETE = 2,
    SPROV_OP_MAP = 3,
    SPROV_OP_UNMAP = 4,
    SPROV_OP_RESIZE = 5,
    // The value must stay explicit: 6 is skipped, and implicit numbering would give it here.
    SPROV_OP_RESOLVE_LUNS_TO_USERS = 7,
};

}  // namespace StorageProvisioning
