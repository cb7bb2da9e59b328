// The generic key/value list request and its users, storage arrays, test clones, mount reservations
// and volume progress.

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
constexpr const char* kRespMetaData = "IS_GEN_LIST_RESP_METADATA";

// A received entry into its wrapper; the conversions cannot fail.
constexpr auto xdrToWrapper = [](const auto& x, auto& w) { (void)SnapMsgXformer::xdr2wrapper(x, w); };
}  // namespace

int KXMMSnapAPI::sendISGenListReq(const unsigned long long& opCode, const unsigned long long& flags,
                                  const std::string& reservedText, std::vector<ISExtendedFieldsDS>& fieldSets) {
    static const char* const fn = "KXMMSnapAPI::sendISGenListReq";
    // The request's sets and its debug lines are texts built before the step.
    return snapOperation(fn, 0, [&] {
        KXMMExchange<MM_ISGenListReq, MM_ISGenListResp> ex(*this, MM_IS_GEN_LIST_REQ, MM_IS_GEN_LIST_RESP);
        const auto held = releasedAtEnd(ex.req, [](MM_ISGenListReq& r) {
            snaprec::freeList(r.fieldSets,
                              [](ISExtendedFieldsXdr& x) { SnapMsgXformer::releaseISExtendedFieldsXdr(x); });
            MMMsgSnapWrapper::freeString(r.reservedText);
        });
        if (!genListFilled(fn, ex.req, opCode, flags, reservedText, fieldSets)) {
            return 0;
        }
        static const char* const sendFailText =
            "Failed to send request or receive response from VazerUvadavi service for IS Gen List Request.";
        // The answer's own error code decides.
        if (snapRun(ex, {.fn = fn,
                         .sendFailText = sendFailText,
                         .copy = [&] { genListAnswered(ex.resp, fieldSets); },
                         .logSendFailure = [&] { event().DebugLvl(fn, -1, kNoJob, "%s", sendFailText); }}) == 0) {
            return 0;
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob, "IS Gen List Response");
            logDumps(fn, "IS Gen List Response ExtdField[%d] : [%s]", fieldSets);
        }
        event().DebugLvl(fn, 0, kNoJob,
                          "Completed IS Gen List Request. Extd Filed Count[%lu] ErrorCode[%d] ErrorString[%s]",
                          static_cast<unsigned long>(fieldSets.size()), m_errCode, m_errString);
        return m_errCode == 0 ? 1 : 0;
    });
}

// The answer's sets replace the caller's only once they are whole: memory running out part-way leaves
// them as sent, as a failed exchange does. A positive code of the answer fails the request.
void KXMMSnapAPI::genListAnswered(const MM_ISGenListResp& answer, std::vector<ISExtendedFieldsDS>& fieldSets) {
    fieldSets = convertedList<ISExtendedFieldsDS>(answer.fieldSets, xdrToWrapper);
    if (answer.errorCode > 0) {
        fail(answer.errorCode, answer.errorText ? answer.errorText : "");
    }
}

// The generic request's fields and sets, shown when "SnapDebug" is raised. False when memory ran out
// (reported, with 60320).
bool KXMMSnapAPI::genListFilled(const char* fn, MM_ISGenListReq& req, unsigned long long opCode,
                                unsigned long long flags, const std::string& reservedText,
                                const std::vector<ISExtendedFieldsDS>& fieldSets) {
    if (!snaprec::newList(req.fieldSets, fieldSets.size())) {
        failNoMemory(fn);
        return false;
    }
    for (size_t i = 0; i < fieldSets.size(); ++i) {
        // A field the copy could not take is missing from the set; the service answers for what it got.
        (void)SnapMsgXformer::wrapper2xdr(fieldSets[i], req.fieldSets.items[i]);
    }
    req.opCode = opCode;
    req.flags = flags;
    if (!reservedText.empty() && !snaprec::copyText(req.reservedText, reservedText)) {
        reportNoMemory(NoMemory::EventAndError);
        fail(60320, kNoArrayText);
        return false;
    }
    if (snapDebug()) {
        event().DebugLvl(fn, 0, kNoJob, "IS Gen List Request: OpCode[%llu] Flags[%llu] ResField[%s]", opCode, flags,
                          reservedText.c_str());
        logDumps(fn, "IS Gen List Request ExtdField[%d] : [%s]", fieldSets);
    }
    return true;
}

// One user of the generic request: one field set out, and the metadata texts back when asked for.
int KXMMSnapAPI::genListUser(const char* fn, unsigned long long opCode, ISExtendedFieldsDS fields,
                             std::vector<std::string>* metaData, const std::string& failLog, const std::string& doneLog,
                             int doneLevel) {
    std::vector<ISExtendedFieldsDS> sets{std::move(fields)};
    if (sendISGenListReq(opCode, 0, std::string(), sets) == 0) {
        event().DebugLvl(fn, -1, kNoJob, "%s", failLog.c_str());
        return 0;
    }
    // Gathered apart, then added whole: memory running out leaves the caller's texts as they were and
    // is the operation's failure.
    if (metaData != nullptr && !withoutThrowing(fn, false, [&] {
            std::vector<std::string> texts;
            for (const ISExtendedFieldsDS& set : sets) {
                std::string text;
                (void)set.getExtendedFieldString(kRespMetaData, text);  // a set without the key adds nothing
                if (!text.empty()) {
                    texts.push_back(std::move(text));
                }
            }
            appendMoved(*metaData, std::move(texts));
            return true;
        })) {
        return 0;
    }
    event().DebugLvl(fn, doneLevel, kNoJob, "%s", doneLog.c_str());
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::getMetaDataUsingSnapJobCopy(const long& jobId, const int& copyId, const int& metaDataType,
                                             const int& refType, std::vector<std::string>& metaData) {
    static const char* const fn = "KXMMSnapAPI::getMetaDataUsingSnapJobCopy";
    // The request's fields and log texts are built before the step. A failure leaves the caller's texts
    // emptied.
    return snapOperation(fn, 0, [&] {
        metaData.clear();
        event().DebugLvl(fn, 1, kNoJob, "Sending request to MM to fetch metadata using snap job copy.");
        event().DebugLvl(fn, 1, kNoJob, "Inputs: JobId[%ld] CopyId[%d] MetaDataType[%d] RefType[%d]", jobId, copyId,
                          metaDataType, refType);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_JOB_ID", jobId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_COPY_ID", copyId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_METADATA_TYPE", metaDataType);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_REF_TYPE", refType);
        return genListUser(fn, 1, std::move(fields), &metaData, "Failed to fetch metadata using snap job and copy.",
                           "Completed fetching metadata using snap job and copy.", 0);
    });
}

int KXMMSnapAPI::getMetaDataUsingCloneJob(const long& cloneJobId, const int& metaDataType, const int& refType,
                                          std::vector<std::string>& metaData) {
    static const char* const fn = "KXMMSnapAPI::getMetaDataUsingCloneJob";
    // The request's fields and log texts are built before the step. A failure leaves the caller's texts
    // emptied.
    return snapOperation(fn, 0, [&] {
        metaData.clear();
        event().DebugLvl(fn, 1, kNoJob, "Sending request to MM to fetch metadata using clone job.");
        event().DebugLvl(fn, 1, kNoJob, "Inputs: Clone JobId[%ld] MetaDataType[%d] RefType[%d]", cloneJobId,
                          metaDataType, refType);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_JOB_ID", cloneJobId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_METADATA_TYPE", metaDataType);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_REF_TYPE", refType);
        return genListUser(fn, 2, std::move(fields), &metaData, "Failed to fetch metadata using clone job.",
                           "Completed fetching metadata using clone job.", 0);
    });
}

int KXMMSnapAPI::convertTestCloneToPermanentClone(const long& testCloneJobId) {
    static const char* const fn = "KXMMSnapAPI::convertTestCloneToPermanentClone";
    // The request's fields and log texts are built before the step.
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(fn, 0, kNoJob, "Sending request to MM to convert test clone job [%ld] to permanent clone.",
                          testCloneJobId);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_CLONE_JOB_ID", testCloneJobId);
        return genListUser(fn, 3, std::move(fields), nullptr, "Failed to convert test clone to permanent clone.",
                           "Completed converting test clone to permanent clone.", 0);
    });
}

int KXMMSnapAPI::updateArrayConfigValueInt(int arrayNum, const char* key, const int& value, int overrideLevel) {
    static const char* const fn = "KXMMSnapAPI::updateArrayConfigValueInt";
    // The request's fields and log texts are built before the step.
    return snapOperation(fn, 0, [&] {
        if (key == nullptr) {
            event().DebugLvl(fn, 0, kNoJob, "Empty array config key specified.");
            fail(103, "Empty array config key specified.");
            return 0;
        }
        event().DebugLvl(fn, 0, kNoJob,
                          "Sending request to MM to update array config [%s] to [%d] at override level [%d].", key,
                          value, overrideLevel);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_ARRAY_NUM", arrayNum);
        fields.setExtendedFieldString("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_KEY", key);
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_VALUE", value);
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_TYPE", 2);
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_OVERRIDE_LEVEL", overrideLevel);
        return genListUser(fn, 4, std::move(fields), nullptr,
                           std::string("Failed to update array config [") + key + "].",
                           std::string("Successfully updated array config [") + key + "].", 0);
    });
}

int KXMMSnapAPI::updateArrayClientId(int arrayNum, const std::string& arrayId, int clientId) {
    static const char* const fn = "KXMMSnapAPI::updateArrayClientId";
    // The request's fields and log texts are built before the step.
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(fn, 1, kNoJob,
                          "Sending request to MM to update array [ %s ] num [ %d ] with client id [ %d ].",
                          arrayId.c_str(), arrayNum, clientId);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_ARRAY_NUM", arrayNum);
        fields.setExtendedFieldString("IS_GEN_LIST_REQ_ARRAY_ID", arrayId);
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_CLIENT_ID", clientId);
        const std::string what = "array [ " + arrayId + " ] num [ " + std::to_string(arrayNum) +
                                 " ] with client id [ " + std::to_string(clientId) + " ].";
        return genListUser(fn, 5, std::move(fields), nullptr, "Failed to update " + what, "Completed updating  " + what,
                           1);
    });
}

// ---- storage arrays ----

int KXMMSnapAPI::getArrayInfo(unsigned long validFlags, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfo";
    // The client's name goes into the caller's record before the step.
    return snapOperation(fn, 0, [&] {
        array.setMAHostName(loggedClientName(fn));
        // On a central server the lookup fails unless the caller asks for it there.
        KXMMExchange<MM_ISGetStorageArrayInfoReq, MM_ISGetStorageArrayInfoResp> ex(
            *this, MM_IS_GET_STORAGE_ARRAY_INFO_REQ, MM_IS_GET_STORAGE_ARRAY_INFO_RESP,
            (validFlags & 0x400) != 0 ? kStandard : kShortCut.failingOnShortCut());
        if (ex.shortCutTaken()) {
            return 0;
        }
        const auto held =
            releasedAtEnd(ex.req, [](MM_ISGetStorageArrayInfoReq& r) { SnapMsgXformer::resetISArrayXdr(r.array); });
        ex.req.validFlags = validFlags;
        (void)SnapMsgXformer::wrapper2xdr(array, ex.req.array);  // the service matches what the record carries
        (void)snapRun(ex, {.fn = fn,                             // the array number decides below
                           .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for "
                                           "get-array-info request.",
                           .header = SnapHeader::Fails,
                           .refusedText = "Failed to get array info through VazerUvadavi.",
                           .copy = [&] { xdrToWrapper(ex.resp.array, array); },
                           .logSendFailure =
                               logLine(fn, 0, "Failed to send request or receive response for get-array-info request."),
                           .logRefusal = logLine(fn, 0, "Failed to get array info through VazerUvadavi.")});
        return lookupFound(fn, array.getArrayNum() > 0, "Failed to retrieve array info") ? 1 : 0;
    });
}

template <class Setter, class LogFailure>
int KXMMSnapAPI::arrayLookup(const char* fn, bool rejected, const char* rejectLog, const char* rejectText, Setter set,
                             unsigned long validFlags, ISArrayInfo& array, LogFailure logFailure,
                             const char* failText) {
    return keyedLookup(
        fn, rejected, rejectLog, rejectText,
        [&] {
            set(array);
            return getArrayInfo(validFlags, array);
        },
        logFailure, failText);
}

int KXMMSnapAPI::getArrayInfoByArrayNum(int arrayNum, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByArrayNum";
    return arrayLookup(
        fn, arrayNum < 1, "Invalid array num specified.", "Invalid array num specified.",
        [&](ISArrayInfo& a) { a.setArrayNum(arrayNum); }, 0x1, array,
        [&] { event().DebugLvl(fn, 0, "Unable to get array information for array num [%d].", arrayNum); },
        "Unable to get array information for array num.");
}

int KXMMSnapAPI::getArrayInfoByArrayId(const std::string& arrayId, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByArrayId";
    return arrayLookup(
        fn, arrayId.empty(), "Empty array ID specified.", "Empty array id specified.",
        [&](ISArrayInfo& a) { a.setArrayId(arrayId); }, 0x200, array,
        [&] { event().DebugLvl(fn, 0, "Unable to get array information for array id [%s].", arrayId.c_str()); },
        "Unable to get array information for array ID.");
}

int KXMMSnapAPI::getArrayInfoByHostName(const std::string& hostName, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByHostName";
    return arrayLookup(
        fn, hostName.empty(), "Empty host name specified.", "Empty host name specified.",
        [&](ISArrayInfo& a) { a.setHostName(hostName); }, 0x8, array,
        [&] { event().DebugLvl(fn, 0, "Unable to get array information for host name [%s].", hostName.c_str()); },
        "Unable to get array information by host name.");
}

int KXMMSnapAPI::getArrayInfoByClientId(unsigned long clientId, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByClientId";
    return arrayLookup(
        fn, clientId == 0, "Invalid client id specified.", "Invalid client id specified.",
        [&](ISArrayInfo& a) { a.setClientId(static_cast<uint32_t>(clientId)); }, 0x800, array,
        [&] { event().DebugLvl(fn, 0, "Unable to get array information for client id [%lu].", clientId); },
        "Unable to get array information for client id.");
}

int KXMMSnapAPI::getArrayInfoByClientName(const std::string& clientName, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByClientName";
    return arrayLookup(
        fn, clientName.empty(), "Empty client name specified.", "Empty client name specified.",
        [&](ISArrayInfo& a) { a.setPseudoClientName(clientName); }, 0x1000, array,
        [&] { event().DebugLvl(fn, 0, "Unable to get array information for client name [%s].", clientName.c_str()); },
        "Unable to get array information by client name.");
}

int KXMMSnapAPI::getArrayConfigs(ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    const int arrayNum = array.getArrayNum();  // the number asked for, not the answer's
    return arrayLookup(
        fn, arrayNum == 0, "Empty array number passed.", "Empty array number passed.", [](ISArrayInfo&) {}, 0x2001,
        array, [&] { event().DebugLvl(fn, 0, "Unable to get array information for array number [%d].", arrayNum); },
        "Unable to get array information for array number.");
}

int KXMMSnapAPI::getArrayList(std::vector<ISArrayInfo>& arrays, const std::string& vendorName) {
    static const char* const fn = "KXMMSnapAPI::getArrayList";
    m_errCode = 0;
    arrays.clear();
    KXMMExchange<MM_ISGetStorageArrayListReq, MM_ISGetStorageArrayListResp> ex(
        *this, MM_IS_GET_STORAGE_ARRAY_LIST_REQ, MM_IS_GET_STORAGE_ARRAY_LIST_RESP, kShortCut.failingOnShortCut());
    const auto held = releasedAtEnd(ex.req, [](MM_ISGetStorageArrayListReq& r) {
        snaprec::freeList(r.arrays, [](ISArrayXdr& a) { SnapMsgXformer::resetISArrayXdr(a); });
    });
    // The list decides.
    return snapRun(
        ex, {.fn = fn,
             .sendFailText =
                 "Failed to send request or receive response from VazerUvadavi Service for get-array-list request.",
             .prepare = [&] { return vendorAsked(fn, ex.req.arrays, vendorName); },
             .copy =
                 [&] {
                     if (listCount(ex.resp.arrays) == 0) {
                         event().DebugLvl(fn, 0, "No array fetched - vendor name [%s].", vendorName.c_str());
                         return;
                     }
                     // The caller's list was emptied when the call began; it takes the answer only once it is
                     // whole, so that memory running out part-way leaves it empty, as every failure does.
                     arrays = convertedList<ISArrayInfo>(ex.resp.arrays, xdrToWrapper);
                     event().DebugLvl(fn, 0, "Found [%zu] arrays for vendor [%s] from get-array-list request",
                                       arrays.size(), vendorName.c_str());
                 },
             .logSendFailure = logLine(fn, 0,
                                       "Failed to send request or receive response from VazerUvadavi Service for "
                                       "get-array-list request with vendor name[%s].",
                                       vendorName.c_str())});
}

// The request's list of one array that carries the vendor's name, or none for every vendor. False when
// memory ran out (reported, with 651: the request cannot be sent).
bool KXMMSnapAPI::vendorAsked(const char* fn, MMList<ISArrayXdr>& list, const std::string& vendorName) {
    if (vendorName.empty()) {
        return true;
    }
    ISArrayInfo vendor;
    vendor.setVendorName(vendorName);
    if (!snaprec::newList(list, 1)) {
        reportNoMemory(NoMemory::EventAndError);
        event().DebugLvl(fn, 0,
                          "Failed to allocate memory for sending request to VazerUvadavi Service to get-array-list "
                          "with vendor name [%s].",
                          vendorName.c_str());
        fail(MM_ERR_SEND, "Failed to send request to VazerUvadavi Service to get-array-list.");
        return false;
    }
    (void)SnapMsgXformer::wrapper2xdr(vendor, list.items[0]);  // the vendor name is all it carries
    return true;
}
