// A media agent's replies to the service's library requests, the LS-library messages and the generic
// request.

#include <memory>
#include <optional>
#include <vector>

#include "libraries/KXMMLibInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/KXMMXml.h"
#include "session/KXMMXmlField.h"

// ---- a media agent's replies ----

int KXMMlibInfo::InjectKXMAResponse(char* tag, bool success, int errorCode, char* errorText) {
    return sendMediaAgentReply(*this, "InjectKXMAResponse", MM_KXMA_INJECT_RESP, tag, success, errorCode, errorText);
}

int KXMMlibInfo::ImportShadowTapeKXMAResponse(char* tag, bool success, int errorCode, char* errorText) {
    return sendMediaAgentReply(*this, "ImportShadowTapeKXMAResponse", MM_KXMA_IMPORT_SHADOW_TAPE_RESP, tag, success,
                               errorCode, errorText);
}

int KXMMlibInfo::PreFetchTapeKXMAResponse(char* tag, bool success, int errorCode, char* errorText) {
    return sendMediaAgentReply(*this, "PreFetchTapeKXMAResponse", MM_KXMA_PREFETCH_TAPE_RESP, tag, success, errorCode,
                               errorText);
}

int KXMMlibInfo::ACSLSSynchMediaKXMAResponse(char* tag, int value, bool success, int errorCode, char* errorText) {
    return sendMediaAgentReply(*this, "ACSLSSynchMediaKXMAResponse", MM_KXMA_SYNC_ACSLS_RESP, tag, success, errorCode,
                               errorText, [value](MMKXMASyncACSLSResp& r) { r.value = value; });
}

// ---- LS libraries ----

namespace {

// Fields of the LS-library messages.
constexpr XmlField kPropertyFirst{VazerUvadavi::LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG, 2, 2, 0x8ea911};
constexpr XmlField kPropertySecond{VazerUvadavi::LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG, 3, 3, 0xc7aa9c};
constexpr XmlField kConfigLibrary{VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG, 2, 2, 0x71eb36};
constexpr XmlField kConfigParams{VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG, 3, 3, 0x57c1ea};
constexpr XmlField kParamsText{VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG, 1, 1, 0x7662e0};
constexpr XmlField kParamsDrives{VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG, 2, 5, 0x60396c};
constexpr XmlField kReplyResult{VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG, 3, 3, 0xcdcff2};

}  // namespace

// The third value and the text have no place in the message.
int KXMMlibInfo::updateLibraryPropertyForLSLibrary(int value1, int value2, int /*unusedValue*/,
                                                   const std::string& /*unusedText*/) {
    using namespace VazerUvadavi;
    if (session() == nullptr) {
        return -1;
    }
    KXMMXmlRequest<LSUpdateLibraryPropertyReq> request(*this, LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG);
    if (!request.build([&] {
            writeInt64(request, kPropertyFirst, value1);
            writeInt64(request, kPropertySecond, value2);
        })) {
        return -1;
    }
    return xmlSend(*this, request, SessionLock::None);
}

int KXMMlibInfo::updateLibraryConfigurationForLSLibrary(int libraryId, const std::string& text,
                                                        std::vector<VazerUvadavi::MMLSDriveMap>& driveMaps,
                                                        int& result) {
    using namespace VazerUvadavi;
    if (session() == nullptr) {
        return -1;
    }
    // The parameters message and the drive maps it lists are set into the request by address: declared
    // before the request, they live until its reply has been released.
    std::vector<CNMessageBase> maps;
    std::optional<MMLSUpdateLibraryConfigParams> params;
    KXMMXmlRequest<MMLSUpdateLibraryConfig> request(*this, MM_LS_UPDATE_LIBRARY_CONFIG_TAG);
    if (!request.build([&] {
            maps.assign(driveMaps.begin(), driveMaps.end());  // as the list field takes them
            params.emplace();
            writeText(*params, kParamsText, text);
            writeList(*params, kParamsDrives, maps);
            writeInt64(request, kConfigLibrary, libraryId);
            writeObject(request, kConfigParams, &*params);
        })) {
        return -1;
    }
    KXMMXmlExchange ex(*this, request, MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG);
    if (ex.run() != 0) {
        return -1;
    }
    result = readInt32(ex.reply(), kReplyResult);
    return 0;
}

// ---- the generic request ----

namespace {

// The heap parts of a generic record, owned while a copy is made.
struct GenericParts {
    std::unique_ptr<char[]> text1;
    std::unique_ptr<char[]> text2;
    std::unique_ptr<MMGenericList[]> list;
};

// Copies the values of a generic record (the status only where asked) and new copies of its heap
// texts and list into `d`, whose heap parts `parts` owns. False after an allocation failure (reported:
// event 0x20000001).
bool copyGeneric(KXMMbase& api, MMGenericStruct& d, const MMGenericStruct& s, bool withStatus, GenericParts& parts) {
    std::memset(static_cast<void*>(&d), 0, sizeof(d));
    if (withStatus) {
        d.status = s.status;
    }
    d.value1 = s.value1;
    d.value2 = s.value2;
    d.value3 = s.value3;
    d.number1 = s.number1;
    d.number2 = s.number2;
    copyField(d.text, s.text);
    bool failed = false;
    parts.text1.reset(dupText(api, s.heapText1, failed, NoMemory::EventAndError));
    if (!failed) {
        parts.text2.reset(dupText(api, s.heapText2, failed, NoMemory::EventAndError));
    }
    if (failed) {
        return false;
    }
    if (s.list.items != nullptr) {
        // The caller's count, or the service's, as the entries really held.
        if (!copyListAnswer(api, s.list, d.list, CopyWholeEntry{}, NoMemory::EventOnly)) {
            return false;
        }
        parts.list.reset(d.list.items);
    }
    d.heapText1 = parts.text1.get();
    d.heapText2 = parts.text2.get();
    return true;
}

void releaseGeneric(MMGenericStruct& record) {
    delete[] record.heapText1;
    delete[] record.heapText2;
    delete[] record.list.items;
    record.heapText1 = nullptr;
    record.heapText2 = nullptr;
    record.list = {0, nullptr};
}

}  // namespace

int KXMMlibInfo::genericReqResp(int operation, MMGenericStruct request, MMGenericStruct& answer) {
    // Stamped after the fields: a failed copy spends no sequence number.
    KXMMExchange ex(*this, MM_GENERIC_REQ, MM_GENERIC_RESP, kStandard.stampingLater());
    ex.req.operation = operation;
    // The status is the service's to give: it is not sent.
    GenericParts sent;
    if (!copyGeneric(*this, ex.req.record, request, false, sent)) {
        return -1;
    }
    ex.stamp();
    return ex.runCopyingFirst([&] {
        GenericParts received;
        MMGenericStruct copy;
        if (!copyGeneric(*this, copy, ex.resp.record, true, received)) {
            return false;
        }
        // The caller owns the copies from here on.
        (void)received.text1.release();
        (void)received.text2.release();
        (void)received.list.release();
        answer = copy;
        return true;
    });
}

int KXMMlibInfo::getCapacityAndFreeSpaceForSubclient(int subclientId, long long& capacity, long long& freeSpace) {
    MMGenericStruct request;
    std::memset(static_cast<void*>(&request), 0, sizeof(request));
    request.value1 = subclientId;
    MMGenericStruct answer;
    std::memset(static_cast<void*>(&answer), 0, sizeof(answer));
    const int result = genericReqResp(MM_GENERIC_SUBCLIENT_CAPACITY, request, answer);
    if (result == 0) {
        const bool valid = answer.status == 0;
        capacity = valid ? answer.number1 : -1;
        freeSpace = valid ? answer.number2 : -1;
    }
    // The answer's texts and list are of no use here, also when the service reported an error.
    releaseGeneric(answer);
    return result;
}
