// The generic key/value list request and its users, storage arrays, test clones, mount reservations
// and volume progress.

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
// Read by genListUser from the sets of an answer, after sendISGenListReq has put them in place of
// the sets sent.
constexpr const char* kRespMetaData = "IS_GEN_LIST_RESP_METADATA";

// A received entry as a wrapper of type W; the conversions cannot fail.
template <class W>
constexpr auto wrapped = [](const auto& x) {
    // A fresh wrapper per entry, so that a field one entry lacks cannot show the value of the
    // entry before it.
    W w;
    (void)SnapMsgXformer::xdr2wrapper(x, w);
    return w;
};
}  // namespace

// fieldSets goes both ways: it carries the sets to send and, once an answer has been taken over,
// the answer's sets. A return of 0 does not tell which of the two it holds: a service error code
// above 0 gives 0 with the sets already replaced, while no answer or no memory gives 0 with the
// sets as sent.
int KXMMSnapAPI::sendISGenListReq(const unsigned long long& opCode, const unsigned long long& flags,
                                  const std::string& reservedText, std::vector<ISExtendedFieldsDS>& fieldSets) {
    static const char* const fn = "KXMMSnapAPI::sendISGenListReq";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi service for IS Gen List Request.";
    return snapOperation(fn, 0, [&] {
        KXMMExchange ex(*this, MM_IS_GEN_LIST_REQ, MM_IS_GEN_LIST_RESP);
        // Declared between the exchange and the release guard, because locals are destroyed in
        // reverse order: the guard first frees what the entries own, then this array goes, then
        // the exchange whose request points into it. Moving the declaration below the guard would
        // make the release walk freed entries.
        std::unique_ptr<ISExtendedFieldsXdr[]> sets;
        // The guard is set up before the request is filled, so the early returns below also free
        // whatever strings had been copied by then.
        const auto held = releasedAtEnd(ex.req, [](MM_ISGenListReq& r) {
            std::ranges::for_each(entriesOf(r.fieldSets), SnapMsgXformer::releaseISExtendedFieldsXdr);
            MMMsgSnapWrapper::freeString(r.reservedText);
        });
        // A field the copy could not take is missing from its set; the service answers for what it got.
        if (!requestList(fn, ex.req.fieldSets, sets, fieldSets, [](const auto& w, auto& x) {
                (void)SnapMsgXformer::wrapper2xdr(w, x);
                // Saying true here means that the array's allocation is the one way in which
                // requestList can fail for this request.
                return true;
            })) {
            return 0;
        }
        ex.req.opCode = opCode;
        ex.req.flags = flags;
        // An empty text, which genListUser passes, leaves the field null and is no failure. When
        // memory runs out, copiedIn reports the event and last error 105, and the class's own code
        // becomes 60320, not the 105 that textCopied would set.
        if (!copiedIn(ex.req.reservedText, reservedText, NoMemory::EventAndError)) {
            fail(kMissingDataCode, kNoArrayText);
            return 0;
        }
        // The dumps write one line per field set at level 0, so they are kept behind the debug
        // switch.
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob, "IS Gen List Request: OpCode[%llu] Flags[%llu] ResField[%s]", opCode, flags,
                             reservedText.c_str());
            logDumps(fn, "IS Gen List Request ExtdField", fieldSets);
        }
        // The answer's own error code decides.
        (void)ex.run();
        // Two outcomes are kept apart. With no answer there are no sets to hand over and the run's
        // failure is reported. With an answer, even one that carries an error, the sets still go
        // to the caller and the code is judged afterwards.
        if (!ex.answered()) {
            event().DebugLvl(fn, -1, kNoJob, "%s", sendFailText);
            failRun(ex, sendFailText);
            return 0;
        }
        // The answer's sets replace the caller's only once they are whole: memory running out part-way
        // leaves them as sent, as a failed exchange does.
        std::vector<ISExtendedFieldsDS> answered;
        if (!appendList(answered, ex.resp.fieldSets, wrapped<ISExtendedFieldsDS>)) {
            failNoMemory(fn);
            return 0;
        }
        // The swap cannot fail, so the caller sees either the sets sent or the complete answer. An
        // answer without sets leaves the caller's vector empty.
        fieldSets.swap(answered);
        // The text may be null in the answer, hence the empty string in its place. The sets have
        // been swapped by now, so a failing answer is still there for the caller to read.
        if (ex.resp.errorCode > 0) {
            fail(ex.resp.errorCode, ex.resp.errorText ? ex.resp.errorText : "");
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob, "IS Gen List Response");
            logDumps(fn, "IS Gen List Response ExtdField", fieldSets);
        }
        event().DebugLvl(fn, 0, kNoJob,
                         "Completed IS Gen List Request. Extd Filed Count[%lu] ErrorCode[%d] ErrorString[%s]",
                         static_cast<unsigned long>(fieldSets.size()), m_errCode, m_errString);
        // A code of 0 or below counts as success and leaves the class's error alone. For example,
        // 7 returns 0 with 7 as the class's code, and 0 returns 1.
        return ex.resp.errorCode > 0 ? 0 : 1;
    });
}

// One user of the generic request: one field set out, and the metadata texts back when asked for.
// Whether it succeeded.
bool KXMMSnapAPI::genListUser(const char* fn, unsigned long long opCode, ISExtendedFieldsDS fields,
                              std::vector<std::string>* metaData, const std::string& failLog,
                              const std::string& doneLog, int doneLevel) {
    // The vector starts as the single request set and is overwritten by the answer, so after the
    // call it may hold no set, one or several.
    std::vector<ISExtendedFieldsDS> sets{std::move(fields)};
    // The class's code and text were set by the failed request and are left standing for the
    // public operation that called; failLog goes to the log alone.
    if (sendISGenListReq(opCode, 0, std::string(), sets) == 0) {
        event().DebugLvl(fn, -1, kNoJob, "%s", failLog.c_str());
        return false;
    }
    // Gathered apart, then added whole: memory running out leaves the caller's texts as they were and
    // is the operation's failure.
    if (metaData != nullptr && !withoutThrowing(fn, false, [&] {
            std::vector<std::string> texts;
            for (const ISExtendedFieldsDS& set : sets) {
                std::string text;
                (void)set.getExtendedFieldString(kRespMetaData, text);  // a set without the key adds nothing
                // Empty texts are dropped, so positions in metaData do not match positions in the
                // answer. Three sets that hold "a", an empty text and no key at all yield the
                // single text "a".
                if (!text.empty()) {
                    texts.push_back(std::move(text));
                }
            }
            metaData->reserve(metaData->size() + texts.size());  // the one allocation
            // Cannot throw: the capacity is already there and moving a std::string allocates
            // nothing. With 2 texts held and 3 gathered, the reserve above made room for 5, and
            // the three are appended after the two.
            std::ranges::move(texts, std::back_inserter(*metaData));
            return true;
        })) {
        return false;
    }
    event().DebugLvl(fn, doneLevel, kNoJob, "%s", doneLog.c_str());
    return true;
}

int KXMMSnapAPI::getMetaDataUsingSnapJobCopy(const long& jobId, const int& copyId, const int& metaDataType,
                                             const int& refType, std::vector<std::string>& metaData) {
    static const char* const fn = "KXMMSnapAPI::getMetaDataUsingSnapJobCopy";
    // A failure leaves the caller's texts emptied.
    return snapOperation(fn, 0, [&] {
        // genListUser appends to the vector, so texts left from an earlier call would otherwise
        // mix with the new ones. An answer without metadata still returns 1, with the vector
        // empty.
        metaData.clear();
        event().DebugLvl(fn, 1, kNoJob, "Sending request to MM to fetch metadata using snap job copy.");
        event().DebugLvl(fn, 1, kNoJob, "Inputs: JobId[%ld] CopyId[%d] MetaDataType[%d] RefType[%d]", jobId, copyId,
                         metaDataType, refType);
        ISExtendedFieldsDS fields;
        // All four values travel as 64-bit fields, the int ones widened, whereas the two update
        // operations further down use 32-bit fields for their numbers. Keep the setter that
        // belongs to a key when copying these lines.
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_JOB_ID", jobId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_COPY_ID", copyId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_METADATA_TYPE", metaDataType);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_REF_TYPE", refType);
        const bool done =
            genListUser(fn, 1, std::move(fields), &metaData, "Failed to fetch metadata using snap job and copy.",
                        "Completed fetching metadata using snap job and copy.", 0);
        return done ? 1 : 0;
    });
}

int KXMMSnapAPI::getMetaDataUsingCloneJob(const long& cloneJobId, const int& metaDataType, const int& refType,
                                          std::vector<std::string>& metaData) {
    static const char* const fn = "KXMMSnapAPI::getMetaDataUsingCloneJob";
    // A failure leaves the caller's texts emptied.
    return snapOperation(fn, 0, [&] {
        metaData.clear();
        event().DebugLvl(fn, 1, kNoJob, "Sending request to MM to fetch metadata using clone job.");
        event().DebugLvl(fn, 1, kNoJob, "Inputs: Clone JobId[%ld] MetaDataType[%d] RefType[%d]", cloneJobId,
                         metaDataType, refType);
        ISExtendedFieldsDS fields;
        // The clone job's id travels under the plain job id key; the operation code 2 sets this
        // request apart from the snap job one, which sends 1. convertTestCloneToPermanentClone
        // uses a separate clone job key instead.
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_JOB_ID", cloneJobId);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_METADATA_TYPE", metaDataType);
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_REF_TYPE", refType);
        const bool done = genListUser(fn, 2, std::move(fields), &metaData, "Failed to fetch metadata using clone job.",
                                      "Completed fetching metadata using clone job.", 0);
        return done ? 1 : 0;
    });
}

int KXMMSnapAPI::convertTestCloneToPermanentClone(const long& testCloneJobId) {
    static const char* const fn = "KXMMSnapAPI::convertTestCloneToPermanentClone";
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(fn, 0, kNoJob, "Sending request to MM to convert test clone job [%ld] to permanent clone.",
                         testCloneJobId);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt64("IS_GEN_LIST_REQ_CLONE_JOB_ID", testCloneJobId);
        // No vector is passed, so the sets that come back are discarded and the answer's error
        // code alone gives the result.
        const bool done =
            genListUser(fn, 3, std::move(fields), nullptr, "Failed to convert test clone to permanent clone.",
                        "Completed converting test clone to permanent clone.", 0);
        return done ? 1 : 0;
    });
}

int KXMMSnapAPI::updateArrayConfigValueInt(int arrayNum, const char* key, const int& value, int overrideLevel) {
    static const char* const fn = "KXMMSnapAPI::updateArrayConfigValueInt";
    return snapOperation(fn, 0, [&] {
        // This check has to come first: the key is printed with %s, stored as a field and joined
        // to std::string texts below, none of which may be given a null pointer.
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
        const bool done =
            genListUser(fn, 4, std::move(fields), nullptr, std::string("Failed to update array config [") + key + "].",
                        std::string("Successfully updated array config [") + key + "].", 0);
        return done ? 1 : 0;
    });
}

int KXMMSnapAPI::updateArrayClientId(int arrayNum, const std::string& arrayId, int clientId) {
    static const char* const fn = "KXMMSnapAPI::updateArrayClientId";
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(fn, 1, kNoJob,
                         "Sending request to MM to update array [ %s ] num [ %d ] with client id [ %d ].",
                         arrayId.c_str(), arrayNum, clientId);
        ISExtendedFieldsDS fields;
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_ARRAY_NUM", arrayNum);
        fields.setExtendedFieldString("IS_GEN_LIST_REQ_ARRAY_ID", arrayId);
        fields.setExtendedFieldInt32("IS_GEN_LIST_REQ_CLIENT_ID", clientId);
        // Built once for both outcomes, since genListUser takes the two log lines ready made and
        // writes just one of them. Number 7, id "A1" and client 12 give "array [ A1 ] num [ 7 ]
        // with client id [ 12 ]."
        const std::string what = "array [ " + arrayId + " ] num [ " + std::to_string(arrayNum) +
                                 " ] with client id [ " + std::to_string(clientId) + " ].";
        const bool done = genListUser(fn, 5, std::move(fields), nullptr, "Failed to update " + what,
                                      "Completed updating  " + what, 1);
        return done ? 1 : 0;
    });
}

// ---- storage arrays ----

int KXMMSnapAPI::getArrayInfo(unsigned long validFlags, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfo";
    return snapOperation(fn, 0, [&] {
        // Written into the caller's own record, so it stays there when the lookup fails.
        array.setMAHostName(loggedClientName(fn));
        // On a central server the lookup fails unless the caller asks for it there.
        KXMMExchange ex(*this, MM_IS_GET_STORAGE_ARRAY_INFO_REQ, MM_IS_GET_STORAGE_ARRAY_INFO_RESP,
                        (validFlags & 0x400) != 0 ? kStandard : kShortCut.failingOnShortCut());
        // The lookups by key below pass 0x1, 0x8, 0x200, 0x800, 0x1000 or 0x2001. None of these
        // contains 0x400, so on a central server they all end here; a caller that needs the lookup
        // there must call this method itself with that bit added.
        if (ex.shortCutTaken()) {
            return 0;
        }
        const auto held =
            releasedAtEnd(ex.req, [](MM_ISGetStorageArrayInfoReq& r) { SnapMsgXformer::resetISArrayXdr(r.array); });
        ex.req.validFlags = validFlags;
        (void)SnapMsgXformer::wrapper2xdr(array, ex.req.array);  // the service matches what the record carries
        // Unlike the two list requests, a nonzero run fails the lookup even when an answer came.
        // The flag must reach lookupFound, because a failed run leaves the record as the caller
        // filled it: after getArrayInfoByArrayNum(7) it still holds 7, and the number alone would
        // pass for a found array.
        const bool failed = ex.run() != 0;
        if (failed) {
            event().DebugLvl(fn, 0,
                             ex.answered() ? "Failed to get array info through VazerUvadavi."
                                           : "Failed to send request or receive response for get-array-info request.");
            // The first text is for a request that got no answer, the second for an answer that
            // reports a failure.
            failRun(ex,
                    "Failed to send request or receive response from VazerUvadavi Service for get-array-info request.",
                    "Failed to get array info through VazerUvadavi.");
        } else {
            (void)SnapMsgXformer::xdr2wrapper(ex.resp.array, array);  // cannot fail
        }
        // The array number decides.
        return lookupFound(fn, failed, array.getArrayNum() > 0, "Failed to retrieve array info") ? 1 : 0;
    });
}

int KXMMSnapAPI::getArrayInfoByArrayNum(int arrayNum, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByArrayNum";
    return snapOperation(fn, 0, [&] {
        // Numbers start at 1, the same bound by which getArrayInfo judges an answer, so 0 and
        // negative numbers are refused with 103 before anything is sent.
        if (arrayNum < 1) {
            refuseInput(fn, "Invalid array num specified.");
            return 0;
        }
        // The rest of the caller's record is sent along unchanged; the bit 0x1 names this field as
        // the key.
        array.setArrayNum(arrayNum);
        if (getArrayInfo(0x1, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for array num [%d].", arrayNum);
        // Keeps a code that getArrayInfo has set, such as 60254 for an array that was not found,
        // and falls back to 60320 when there is none. The text is replaced by this one, and the
        // number itself appears only in the log.
        failLookup("Unable to get array information for array num.");
        return 0;
    });
}

int KXMMSnapAPI::getArrayInfoByArrayId(const std::string& arrayId, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByArrayId";
    return snapOperation(fn, 0, [&] {
        if (arrayId.empty()) {
            // Log and error text differ in wording here, so refuseInput, which uses one text for
            // both, does not fit.
            event().DebugLvl(fn, 0, "Empty array ID specified.");
            fail(103, "Empty array id specified.");
            return 0;
        }
        array.setArrayId(arrayId);
        if (getArrayInfo(0x200, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for array id [%s].", arrayId.c_str());
        failLookup("Unable to get array information for array ID.");
        return 0;
    });
}

int KXMMSnapAPI::getArrayInfoByHostName(const std::string& hostName, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByHostName";
    return snapOperation(fn, 0, [&] {
        if (hostName.empty()) {
            refuseInput(fn, "Empty host name specified.");
            return 0;
        }
        // The key is the array's host name, paired with 0x8. It is a different field from the MA
        // host name, which getArrayInfo fills with this machine's client name.
        array.setHostName(hostName);
        if (getArrayInfo(0x8, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for host name [%s].", hostName.c_str());
        failLookup("Unable to get array information by host name.");
        return 0;
    });
}

int KXMMSnapAPI::getArrayInfoByClientId(unsigned long clientId, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByClientId";
    return snapOperation(fn, 0, [&] {
        if (clientId == 0) {
            refuseInput(fn, "Invalid client id specified.");
            return 0;
        }
        // The client id is paired with 0x800; the lookup by client name has its own field and bit.
        array.setClientId(static_cast<uint32_t>(clientId));
        if (getArrayInfo(0x800, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for client id [%lu].", clientId);
        failLookup("Unable to get array information for client id.");
        return 0;
    });
}

int KXMMSnapAPI::getArrayInfoByClientName(const std::string& clientName, ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayInfoByClientName";
    return snapOperation(fn, 0, [&] {
        if (clientName.empty()) {
            refuseInput(fn, "Empty client name specified.");
            return 0;
        }
        // The name is matched through the pseudo client name field, so that is the field to fill
        // for 0x1000.
        array.setPseudoClientName(clientName);
        if (getArrayInfo(0x1000, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for client name [%s].", clientName.c_str());
        failLookup("Unable to get array information by client name.");
        return 0;
    });
}

int KXMMSnapAPI::getArrayConfigs(ISArrayInfo& array) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    return snapOperation(fn, 0, [&] {
        // Saved up front because a run that succeeds overwrites the record even if no array was
        // found. Asked for 7 and answered with number 0, the log line below must still say 7.
        const int arrayNum = array.getArrayNum();  // the number asked for, not the answer's
        if (arrayNum == 0) {
            refuseInput(fn, "Empty array number passed.");
            return 0;
        }
        // 0x2001 is the array number bit 0x1 together with 0x2000, so the record must already
        // carry its number. The answer replaces the whole record, not just its configuration
        // values.
        if (getArrayInfo(0x2001, array) == 1) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get array information for array number [%d].", arrayNum);
        failLookup("Unable to get array information for array number.");
        return 0;
    });
}

// Returns 1 with an empty list when no array matches, so callers must look at the list as well as
// the result.
int KXMMSnapAPI::getArrayList(std::vector<ISArrayInfo>& arrays, const std::string& vendorName) {
    static const char* const fn = "KXMMSnapAPI::getArrayList";
    return snapOperation(fn, 0, [&] {
        arrays.clear();
        KXMMExchange ex(*this, MM_IS_GET_STORAGE_ARRAY_LIST_REQ, MM_IS_GET_STORAGE_ARRAY_LIST_RESP,
                        kShortCut.failingOnShortCut());
        // No argument lifts this, unlike bit 0x400 in getArrayInfo: on a central server the list
        // cannot be had through this method.
        if (ex.shortCutTaken()) {
            return 0;
        }
        // Must outlive the guard below, whose reset walks the entries of this array, so it is
        // declared first.
        std::unique_ptr<ISArrayXdr[]> vendor;
        const auto held = releasedAtEnd(ex.req, [](MM_ISGetStorageArrayListReq& r) {
            std::ranges::for_each(entriesOf(r.arrays), SnapMsgXformer::resetISArrayXdr);
        });
        // Without a vendor's name the request asks for the arrays of every vendor.
        if (!vendorName.empty() && !vendorAsked(fn, ex.req.arrays, vendor, vendorName)) {
            return 0;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run();
        // Having an answer is what counts. If the service reports an error but did answer, the
        // call goes on with whatever list came and can return 1, with that error visible only as
        // the session's last error.
        if (!ex.answered()) {
            event().DebugLvl(fn, 0,
                             "Failed to send request or receive response from VazerUvadavi Service for get-array-list "
                             "request with vendor name[%s].",
                             vendorName.c_str());
            failRun(ex,
                    "Failed to send request or receive response from VazerUvadavi Service for get-array-list "
                    "request.");
            return 0;
        }
        // An empty answer is a success and ends here, with the caller's list already cleared.
        if (listCount(ex.resp.arrays) == 0) {
            event().DebugLvl(fn, 0, "No array fetched - vendor name [%s].", vendorName.c_str());
            return 1;
        }
        // The caller's list was emptied when the call began; it takes the answer only once it is whole, so
        // that memory running out part-way leaves it empty, as every failure does.
        if (!appendList(arrays, ex.resp.arrays, wrapped<ISArrayInfo>)) {
            failNoMemory(fn);
            return 0;
        }
        event().DebugLvl(fn, 0, "Found [%zu] arrays for vendor [%s] from get-array-list request", arrays.size(),
                         vendorName.c_str());
        return 1;
    });
}

// The request's list of one array that carries the vendor's name, held by `owner`. False when memory ran
// out (reported, with 651: the request cannot be sent).
bool KXMMSnapAPI::vendorAsked(const char* fn, MMList<ISArrayXdr>& list, std::unique_ptr<ISArrayXdr[]>& owner,
                              const std::string& vendorName) {
    ISArrayInfo vendor;
    vendor.setVendorName(vendorName);
    owner.reset(newListArray<ISArrayXdr>(*this, 1, NoMemory::EventAndError));
    if (!owner) {
        event().DebugLvl(fn, 0,
                         "Failed to allocate memory for sending request to VazerUvadavi Service to get-array-list "
                         "with vendor name [%s].",
                         vendorName.c_str());
        // Replaces the class's error for the caller, while the event and last error 105 from the
        // allocation stay as reported.
        fail(MM_ERR_SEND, "Failed to send request to VazerUvadavi Service to get-array-list.");
        return false;
    }
    // The list is pointed at the array before the entry is filled, so that the caller's release
    // finds the entry and frees the name copied into it.
    pointList(list, owner.get(), 1);
    (void)SnapMsgXformer::wrapper2xdr(vendor, owner[0]);  // the vendor name is all it carries
    return true;
}
