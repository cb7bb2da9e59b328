#include "snap/KXMMSProvAPI.h"

#include <cstdio>
#include <limits>

#include "platform/SnapRecordWrappers.h"
#include "session/KXMMLists.h"
#include "session/KXMMXml.h"
#include "session/KXMMXmlField.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapVolRecords.h"

// This file's own namespace: the provisioning messages' classes and fields by their own names (taken in
// from StorageProvisioning) and the helpers that read them. The definitions below spell their parameters
// as their declarations do (StorageProvisioning::) and take this namespace in at function scope for its
// helpers: a using-directive at file scope would reach every source compiled after this one in its unit.
namespace sprov {
using namespace StorageProvisioning;

namespace {
constexpr int kSProvFailure = 70000;

CNMessageBase* request(CNMessageBase& info) {
    return readNested(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS);
}
CNMessageBase* job(CNMessageBase& info) {
    CNMessageBase* r = request(info);
    return r ? readNested(*r, SPROV_REQUEST_JOB, SPROV_NAMESPACE, SPROV_JOB_INFO_CLASS) : nullptr;
}
long long jobId(CNMessageBase& info) {
    CNMessageBase* j = job(info);
    return j ? readInt64(*j, SPROV_JOB_ID) : 0;
}
long long entityId(CNMessageBase& holder, const XmlField& where, int number, const XmlField& id) {
    CNMessageBase* e = readNested(holder, where, ENTITY_NAMESPACE, number);
    return e ? readInt64(*e, id) : 0;
}
long long opType(CNMessageBase& info) {
    CNMessageBase* r = request(info);
    return r ? readInt64(*r, SPROV_REQUEST_OP_TYPE) : 0;
}
size_t lunCount(const CNMessageBase& info) { return readList(info, SPROV_INFO_LUNS).size(); }
size_t familyCount(const CNMessageBase& info) { return readList(info, SPROV_INFO_ARRAY_FAMILIES).size(); }
long long status(const CNMessageBase& info) { return readInt64(info, SPROV_INFO_STATUS); }
long long errorCode(const CNMessageBase& info) { return readInt64(info, SPROV_INFO_ERROR_CODE); }
std::string errorText(const CNMessageBase& info) { return readText(info, SPROV_INFO_ERROR_TEXT); }

// The record a reply carries at this field; an empty record when it carries none.
MMSProvInfo replyRecord(CNMessageBase& reply, const XmlField& f) {
    CNMessageBase* r = readNested(reply, f, SPROV_NAMESPACE, SPROV_INFO_CLASS);
    return r ? MMSProvInfo(*r) : MMSProvInfo();
}

// A 64-bit service code as the class's int code: never 0 for a failure.
int classCode(long long code) {
    if (code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max()) {
        return static_cast<int>(code);
    }
    const int cut = static_cast<int>(static_cast<unsigned long long>(code) & 0xffffffffULL);
    return cut != 0 ? cut : kSProvFailure;
}

const char* opName(long long op) {
    switch (op) {
        case SPROV_OP_GET:
            return "Get";
        case SPROV_OP_CREATE:
            return "Create";
        case SPROV_OP_DELETE:
            return "Delete";
        case SPROV_OP_MAP:
            return "Map";
        case SPROV_OP_UNMAP:
            return "Unmap";
        case SPROV_OP_RESIZE:
            return "Resize";
        case SPROV_OP_RESOLVE_LUNS_TO_USERS:
            return "ResolveLunsToUsers";
        default:
            return "Unknown";
    }
}

// The formatters' texts. Memory running out throws: in an operation, its guard reports it.
std::string opTypeText(MMSProvInfo& info) {
    const long long op = opType(info);
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%d: ", static_cast<int>(op));
    return std::string(prefix) + opName(op);
}

std::string requestInfoText(MMSProvInfo& info) {
    const std::string op = opTypeText(info);
    CNMessageBase* r = request(info);
    const long long client = r ? entityId(*r, SPROV_REQUEST_CLIENT, CLIENT_ENTITY_CLASS, App::CLIENT_ENTITY_ID) : 0;
    CNMessageBase* j = job(info);
    const long long flags = j ? readInt64(*j, SPROV_JOB_FLAGS) : 0;
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "OpType[%s] ClientId[%d] Flags[%d] Status[%d] Error[%d] ErrStr[", op.c_str(),
                  static_cast<int>(client), static_cast<int>(flags), static_cast<int>(status(info)),
                  static_cast<int>(errorCode(info)));
    return std::string(buffer) + errorText(info) + "]";
}

std::string lunsText(const MMSProvInfo& info) {
    const std::vector<CNMessageBase>& luns = readList(info, SPROV_INFO_LUNS);
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), " [L-%lld:", static_cast<long long>(luns.size()));
    std::string text = buffer;
    for (size_t i = 0; i < luns.size() && i < 5; ++i) {
        std::snprintf(buffer, sizeof(buffer), " %d", static_cast<int>(readInt64(luns[i], SPROV_LUN_ID)));
        text += buffer;
    }
    return text + "]";
}

// A formatter's text, written into `out` and returned. When memory runs out both are empty (a formatted
// text never is), as a log drops a line it cannot format.
template <class Format>
std::string formatted(std::string& out, Format format) {
    std::string text;
    if (kxmm_detail::ranOutOfMemory([&] {
            out = format();
            text = out;
        })) {
        out.clear();
    }
    return text;
}
}  // namespace
}  // namespace sprov

std::string getSProvOpTypeStr(StorageProvisioning::MMSProvInfo info, std::string& out) {
    using namespace sprov;
    return formatted(out, [&] { return opTypeText(info); });
}

std::string getRequestInfoStr(StorageProvisioning::MMSProvInfo info, std::string& out, int) {
    using namespace sprov;
    return formatted(out, [&] { return requestInfoText(info); });
}

std::string getSProvInfoStr(StorageProvisioning::MMSProvInfo info, std::string& out) {
    using namespace sprov;
    return formatted(out, [&] { return lunsText(info); });
}

void KXMMSProvAPI::failInto(int code, const std::string& text, StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    fail(code, text);
    writeInt64(info, SPROV_INFO_STATUS, -1);
    writeInt64(info, SPROV_INFO_ERROR_CODE, m_errCode);
    writeText(info, SPROV_INFO_ERROR_TEXT, m_errString);
}

int KXMMSProvAPI::manageHost(StorageProvisioning::MMSProvHostInfo& host, int operation) {
    using namespace sprov;
    static const char* const fn = "KXMMSProvAPI::manageHost";
    // The request and the answer are XML messages: every step of the call allocates.
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(
            fn, 1, "manageHost clientId[%d] userId[%d] groupId[%d] operation[%d]",
            static_cast<int>(entityId(host, SPROV_HOST_CLIENT, CLIENT_ENTITY_CLASS, App::CLIENT_ENTITY_ID)),
            static_cast<int>(entityId(host, SPROV_HOST_USER, USER_ENTITY_CLASS, App::USER_ENTITY_ID)),
            static_cast<int>(entityId(host, SPROV_HOST_GROUP, USER_GROUP_ENTITY_CLASS, App::USER_GROUP_ENTITY_ID)),
            operation);
        MMSProvManageHostReq req;
        KXMMXmlExchange ex(*this, req, MMSPROV_MANAGE_HOST_RESP_TAG, kShortCut);
        if (ex.shortCutTaken()) {
            return 1;
        }
        writeObject(req, SPROV_MANAGE_HOST_REQ_HOST, &host);
        if (ex.run() != 0) {
            event().DebugLvl(fn, 0,
                             "Failed to send request or receive response from VazerUvadavi Service for Manage Host "
                             "request with operation[%d].",
                             operation);
            fail(MM_ERR_SEND,
                 "Failed to send request or receive response from VazerUvadavi Service for Manage Host request.");
            return 0;
        }
        if (CNMessageBase* answered =
                readNested(ex.reply(), SPROV_MANAGE_HOST_RESP_HOST, SPROV_NAMESPACE, SPROV_HOST_INFO_CLASS)) {
            host = *answered;
        }
        return 1;
    });
}

int KXMMSProvAPI::getSProvInfo(StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    static const char* const fn = "KXMMSProvAPI::getSProvInfo";
    static const char* const failText =
        "Failed to send request or receive response from VazerUvadavi Service for Get Client List request.";
    // The request and the answer are XML messages: every step of the call allocates.
    return snapOperation(fn, 0, [&] {
        MMSProvGetInfoReq req;
        KXMMXmlExchange ex(*this, req, MMSPROV_GET_INFO_RESP_TAG, kShortCut);
        if (!ex.shortCutTaken()) {
            writeObject(req, SPROV_GET_INFO_REQ_INFO, &info);
            if (ex.run() != 0) {
                event().DebugLvl(fn, 0, -1LL, "%s", failText);
                failInto(MM_ERR_SEND, failText, info);
                return 0;
            }
            info = replyRecord(ex.reply(), SPROV_GET_INFO_RESP_INFO);
            if (lunCount(info) == 0 || familyCount(info) == 0) {
                event().DebugLvl(fn, 0, -1LL, "No data returned for request");
                failInto(kSProvFailure, "No data returned for request", info);
                return 0;
            }
        }
        event().DebugLvl(fn, 0, -1LL, "Completed the getClientList operation.");
        return 1;
    });
}

int KXMMSProvAPI::updateSProvInfo(StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    static const char* const fn = "KXMMSProvAPI::updateSProvInfo";
    static const char* const failText =
        "Failed to send request or receive response from VazerUvadavi Service for update request.";
    // The request and the answer are XML messages: every step of the call allocates.
    return snapOperation(fn, 0, [&] {
        if (lunCount(info) == 0) {
            event().DebugLvl(fn, 0, -1LL, "Input parameter contains no LUNs!");
            failInto(103, "Input parameter contains no LUNs!", info);
            return 0;
        }
        MMSProvUpdateInfoReq req;
        KXMMXmlExchange ex(*this, req, MMSPROV_UPDATE_INFO_RESP_TAG, kShortCut);
        if (!ex.shortCutTaken()) {
            writeObject(req, SPROV_UPDATE_INFO_REQ_INFO, &info);
            if (ex.run() != 0) {
                event().DebugLvl(fn, 0, -1LL, "%s", failText);
                failInto(MM_ERR_SEND, failText, info);
                return 0;
            }
            CNMessageBase* answered =
                readNested(ex.reply(), SPROV_UPDATE_INFO_RESP_INFO, SPROV_NAMESPACE, SPROV_INFO_CLASS);
            if (answered == nullptr) {
                // A reply without its record answers nothing: the caller's record is not emptied into a success.
                m_errCode = -1;
                return 0;
            }
            info = *answered;
            if (reportsFailure(fn, -1LL, "Update", info)) {
                fail(kSProvFailure, "Update SProvInfo operation failed");
                return 0;
            }
        }
        event().DebugLvl(fn, 0, -1LL, "Completed the Update operation.");
        return 1;
    });
}

// Whether the service set the record's status or error: then logged as the `what` operation failed.
bool KXMMSProvAPI::reportsFailure(const char* fn, long long job, const char* what,
                                  StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    if (status(info) == 0 && errorCode(info) == 0) {
        return false;
    }
    event().DebugLvl(fn, 0, job, "%s Operation Failed. Status [%d] Err [%d:%s]", what, static_cast<int>(status(info)),
                     static_cast<int>(errorCode(info)), errorText(info).c_str());
    return true;
}

int KXMMSProvAPI::processSProvOperation(StorageProvisioning::SProvOpType operation,
                                        StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    static const char* const fn = "KXMMSProvAPI::processSProvOperation";
    static const char* const failText =
        "Failed to send request or receive response from VazerUvadavi Service for manage lun operation request.";
    // The request and log texts and the XML messages are built around the exchange.
    return snapOperation(fn, 0, [&] {
        MMSProvManageLUNReq req;
        StorageProvisioning::MMXMLRequestHdr header;  // sent empty (VazerUvadavi has a class of that name too)
        writeInt64(*readNestedCreating(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS,
                                       AccessorFlag::Clear),
                   SPROV_REQUEST_OP_TYPE, operation);
        logRecord(fn, "Request to MM", "SProvInfo to MM", info);
        if (lunCount(info) == 0) {
            event().DebugLvl(fn, 0, jobId(info), "opType [%d]: Input parameter has missing data!", operation);
            failInto(103, "Input parameter has missing data!", info);
            return 0;
        }
        writeObject(req, SPROV_MANAGE_LUN_REQ_HDR, &header);
        KXMMXmlExchange ex(*this, req, MMSPROV_MANAGE_LUN_RESP_TAG);
        writeObject(req, SPROV_MANAGE_LUN_REQ_INFO, &info);
        if (ex.run() != 0) {
            event().DebugLvl(fn, 0, jobId(info), "%s", failText);
            failInto(MM_ERR_SEND, failText, info);
            return 0;
        }
        info = replyRecord(ex.reply(), SPROV_MANAGE_LUN_RESP_INFO);
        logRecord(fn, "Response from MM", "SProv Info from MM", info);
        return managedLunsJudged(fn, operation, info) ? 1 : 0;
    });
}

// The request and LUNs of the record, logged as sent to or received from the service.
void KXMMSProvAPI::logRecord(const char* fn, const char* requestTitle, const char* lunsTitle,
                             StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    event().DebugLvl(fn, 0, jobId(info), "%s -- << %s >>", requestTitle, requestInfoText(info).c_str());
    event().DebugLvl(fn, 0, jobId(info), "%s -- << %s >>", lunsTitle, lunsText(info).c_str());
}

// The record the service answered, logged whole: its error fails the operation (a status alone does
// not), and so does an answer without LUNs. Whether the operation succeeded.
bool KXMMSProvAPI::managedLunsJudged(const char* fn, StorageProvisioning::SProvOpType operation,
                                     StorageProvisioning::MMSProvInfo& info) {
    using namespace sprov;
    std::string text;
    info.serialize(text, false);
    event().DebugLvl(fn, 0, jobId(info), "Response from MM -- << %s >>", text.c_str());
    if (reportsFailure(fn, jobId(info), "Manage lun", info)) {
        // A status alone leaves the code at 0: only the error code is carried into the class.
        const long long code = errorCode(info);
        fail(code == 0 ? 0 : classCode(code), errorText(info));
        return code == 0;
    }
    if (lunCount(info) == 0) {
        event().DebugLvl(fn, 0, jobId(info), "Response has missing data.");
        failInto(kSProvFailure, "Response has missing data.", info);
        return false;
    }
    event().DebugLvl(fn, 0, jobId(info), "OpType[%d]: Operation completed successfully.", operation);
    return true;
}

int KXMMSProvAPI::createLUN(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_CREATE, info);
}
int KXMMSProvAPI::deleteLUN(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_DELETE, info);
}
int KXMMSProvAPI::mapLUN(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_MAP, info);
}
int KXMMSProvAPI::unmapLUN(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_UNMAP, info);
}
int KXMMSProvAPI::resizeLUN(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_RESIZE, info);
}
int KXMMSProvAPI::resolveLunsToUsers(StorageProvisioning::MMSProvInfo& info) {
    return processSProvOperation(StorageProvisioning::SPROV_OP_RESOLVE_LUNS_TO_USERS, info);
}

int KXMMSProvAPI::doDaCADForSnapArrays(std::vector<int>& arrayIds, long) {
    static const char* const fn = "KXMMSProvAPI::doDaCADForSnapArrays";
    // The array entries are built before the notice is converted: their allocations are the operation's.
    return snapOperation(fn, 0, [&] {
        SMVolSnapInfo2 info;
        for (int id : arrayIds) {
            SMArrayInfo array;
            array.setId(id);
            char name[16];
            std::snprintf(name, sizeof(name), "%d", id);
            array.setArrayName(name);
            info.addArray(array, id);
        }
        info.setOpSource(2);
        info.setSnapOpType(SM_OP_ARRAY_NOTICE);
        // The converted record is the operation's own: released after the send, on every path.
        return sendVolSnapNotice(fn, MM_SM_VOL_SNAP_OP_REQ2, info, SessionLock::Take) ? 1 : 0;
    });
}
