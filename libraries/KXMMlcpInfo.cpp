/*
 * Turns each controller event, reply or administrative order into one fixed-layout record and
 * passes it to the session. Notices fill a KXMMOneWay record and send it without waiting. Replies
 * go through sendMediaAgentReply, which is given the tag and outcome for the head and a lambda
 * that writes the rest of the record. Administrative calls build a KXMMExchange, fill its request
 * and run it, so their result depends on the service's answer. In all three paths the message
 * constant fixes the record type, and arguments that must not be null are refused with -1 before
 * anything is sent.
 */
#include "libraries/KXMMlcpInfo.h"

#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

KXMMlcpInfo::KXMMlcpInfo(MLMMessageInstance* session) : KXMMbase(session) { initValues(); }

KXMMlcpInfo::KXMMlcpInfo(int platformType) : KXMMbase(platformType) { initValues(); }

// The context id is widened to long long by hand so that the base is called with exactly that
// type.
KXMMlcpInfo::KXMMlcpInfo(int platformType, int contextId) : KXMMbase(platformType, static_cast<long long>(contextId)) {
    initValues();
}

// ---- notices ----

namespace {

// The configuration into a reply: the caller's record whole, or nothing (left zero).
void copyConfig(MMLcpConfig& field, const MMLcpConfig* config) {
    // A null configuration leaves the field untouched, so the zeros that go out come from the
    // record having been cleared earlier, not from this function.
    if (config != nullptr) {
        // All 632 bytes are copied as they stand, reserved words included, and no text is bounded
        // or terminated on the way. Whatever the caller left in an unused field is therefore sent
        // too.
        std::memcpy(static_cast<void*>(&field), config, sizeof(field));
    }
}

// Both names are required, the controller's first.
bool namesGiven(KXMMbase& api, EvEvent& log, const char* operation, const char* libraryName, const char* lcpName) {
    // Only null is refused; an empty name passes. When both names are null, only the controller's
    // is reported, because the first failure returns.
    if (lcpName == nullptr) {
        log.debug("No Lcp Name provided");
        api.refuseArgument(operation, "the controller name is null");
        return false;
    }
    if (libraryName == nullptr) {
        log.debug("No Library Name provided");
        api.refuseArgument(operation, "the library name is null");
        return false;
    }
    return true;
}

}  // namespace

// Both status notices meet here and differ only in the state they pass. The operation text is used
// for the refusal alone and never enters the message, so it should be the name of the public
// method that was called.
int KXMMlcpInfo::sendStatus(const char* operation, char* libraryName, char* lcpName, int state, int value) {
    if (!namesGiven(*this, event(), operation, libraryName, lcpName)) {
        return -1;
    }
    // Built only after the names have passed, so a refused call creates no notice.
    // MM_LCP_STATUS_REQ is typed on MMLcpStatusReq, which is what makes notice.rec that struct.
    KXMMOneWay notice(*this, MM_LCP_STATUS_REQ);
    copyField(notice.rec.libraryName, libraryName);
    copyField(notice.rec.lcpName, lcpName);
    notice.rec.state = state;
    notice.rec.value = value;
    return notice.send();
}

// The state is fixed here and the value is passed through: a call with value 5 sends state 1 and
// value 5.
int KXMMlcpInfo::markLcpOnline(char* libraryName, char* lcpName, int value) {
    return sendStatus("markLcpOnline", libraryName, lcpName, 1, value);
}

// The same record and message number as going online; a receiver can tell the two apart only by
// the state, 0 here.
int KXMMlcpInfo::markLcpOffline(char* libraryName, char* lcpName, int value) {
    return sendStatus("markLcpOffline", libraryName, lcpName, 0, value);
}

// Uses the same name check as the status notices, but the record holds just the two names, with no
// state or value.
int KXMMlcpInfo::sendLcpBootReq(char* libraryName, char* lcpName) {
    if (!namesGiven(*this, event(), "sendLcpBootReq", libraryName, lcpName)) {
        return -1;
    }
    KXMMOneWay notice(*this, MM_LCP_BOOT_REQ);
    copyField(notice.rec.libraryName, libraryName);
    copyField(notice.rec.lcpName, lcpName);
    return notice.send();
}

int KXMMlcpInfo::sendLCPConfig(MMLcpConfig* config) {
    // Tested here although copyConfig accepts null, because in a notice the configuration is the
    // whole message and a zero-filled one would say nothing.
    if (config == nullptr) {
        event().debug("Called with wrong data, LCP Config info is NULL");
        refuseArgument("sendLCPConfig", "the configuration is null");
        return -1;
    }
    KXMMOneWay notice(*this, MM_LCP_CONFIG);
    // The record is itself an MMLcpConfig, so the copy fills the entire notice.
    copyConfig(notice.rec, config);
    return notice.send();
}

// Unlike the other notices, this one refuses no argument, so it can fail only in sending.
int KXMMlcpInfo::sendLibraryControllerMessage(char* /*unused*/, char* text1, char* text2, char* message) {
    KXMMOneWay notice(*this, MM_LCP_MESSAGE);
    // The names shift by one: text1 goes to the record's text2 and text2 to its text3, while the
    // record's own text1 is not written.
    copyField(notice.rec.text2, text1);
    copyField(notice.rec.text3, text2);
    copyField(notice.rec.message, message);
    return notice.send();
}

// ---- replies ----

bool KXMMlcpInfo::extractKXMAResponse(MMKXMACommonResp& head, char* tag, bool success, int errorCode, char* errorText) {
    // Cleared before filling, so that a head whose filling fails part way holds zeros and not the
    // caller's old bytes.
    std::memset(static_cast<void*>(&head), 0, sizeof(head));
    // The filler takes the error text before the error code, the reverse of this method's own
    // order. Its -1 becomes false; any other result counts as success.
    return FillFromKXMAResponseHeader(head, tag, success, errorText, errorCode, "extractKXMAResponse") != -1;
}

// Serves the replies whose record is MMLcpReplyTexts itself. Rec must have textA and textB as
// direct members; records that nest them under texts, such as the mount reply, need their own
// lambda. The template is defined in this source file, so it can be used only from here.
template <class Rec>
int KXMMlcpInfo::sendTextsReply(const char* operation, MMMessage<Rec> type, char* tag, char* textA, char* textB,
                                bool success, int errorCode, char* errorText) {
    // The lambda writes only the texts. It captures the arguments by reference, so it must not be
    // kept beyond this call.
    return sendMediaAgentReply(*this, operation, type, tag, success, errorCode, errorText, [&](Rec& r) {
        copyField(r.textA, textA);
        copyField(r.textB, textB);
    });
}

int KXMMlcpInfo::sendLcpMountResponse(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                                      MMLcpConfig* config) {
    // The record's value field, between the texts and the configuration, is not set here and keeps
    // the zero it starts with.
    return sendMediaAgentReply(*this, "sendLcpMountResponse", MM_LCP_MOUNT_RESP, tag, success, errorCode, errorText,
                               [&](MMLcpMountResp& r) {
                                   copyField(r.texts.textA, textA);
                                   copyField(r.texts.textB, textB);
                                   copyConfig(r.config, config);
                               });
}

int KXMMlcpInfo::sendLcpUnMountResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                        char* errorText, MMLcpConfig* config) {
    return sendMediaAgentReply(*this, "sendLcpUnMountResponse", MM_LCP_UNMOUNT_RESP, tag, success, errorCode, errorText,
                               [&](MMLcpUnMountResp& r) {
                                   copyField(r.texts.textA, textA);
                                   copyField(r.texts.textB, textB);
                                   copyConfig(r.config, config);
                               });
}

// Shares its record type with the unmount reply, so the compiler would accept either message
// constant in either method; the constant must be checked by eye. No second text is taken, and
// textB stays empty.
int KXMMlcpInfo::sendLibraryScanResponse(char* tag, char* textA, bool success, int errorCode, char* errorText,
                                         MMLcpConfig* config) {
    return sendMediaAgentReply(*this, "sendLibraryScanResponse", MM_LIBRARY_SCAN_RESP, tag, success, errorCode,
                               errorText, [&](MMLibraryScanResp& r) {
                                   copyField(r.texts.textA, textA);
                                   copyConfig(r.config, config);
                               });
}

// This and the next three replies differ only in operation name and message constant. All four
// constants have the same type, so a swapped one would compile and announce the wrong operation.
int KXMMlcpInfo::sendDcpLoadResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                     char* errorText) {
    return sendTextsReply("sendDcpLoadResponse", MM_DCP_LOAD_RESP, tag, textA, textB, success, errorCode, errorText);
}

int KXMMlcpInfo::sendDcpUnLoadResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                       char* errorText) {
    return sendTextsReply("sendDcpUnLoadResponse", MM_DCP_UNLOAD_RESP, tag, textA, textB, success, errorCode,
                          errorText);
}

int KXMMlcpInfo::sendLoadCleaningMediaResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                               char* errorText) {
    return sendTextsReply("sendLoadCleaningMediaResponse", MM_LOAD_CLEANING_RESP, tag, textA, textB, success, errorCode,
                          errorText);
}

int KXMMlcpInfo::sendEraseMediaResponse(char* tag, char* textA, char* textB, bool success, int errorCode,
                                        char* errorText) {
    return sendTextsReply("sendEraseMediaResponse", MM_ERASE_MEDIA_RESP, tag, textA, textB, success, errorCode,
                          errorText);
}

int KXMMlcpInfo::sendSCSI2ReleaseResetResponse(char* tag, char* textA, char* textB, int value, bool success,
                                               int errorCode, char* errorText) {
    return sendMediaAgentReply(*this, "sendSCSI2ReleaseResetResponse", MM_LCP_SCSI2_RELEASE_RESET_RESP, tag, success,
                               errorCode, errorText, [&](MMSCSI2ReleaseResetResp& r) {
                                   copyField(r.texts.textA, textA);
                                   copyField(r.texts.textB, textB);
                                   r.value = value;
                               });
}

// This reply has no texts: the configuration follows the head directly, and the lambda has nothing
// else to fill.
int KXMMlcpInfo::sendMoveMediaResponse(char* tag, bool success, int errorCode, char* errorText, MMLcpConfig* config) {
    return sendMediaAgentReply(*this, "sendMoveMediaResponse", MM_LCP_MOVE_MEDIA_RESP, tag, success, errorCode,
                               errorText, [&](MMLcpMoveMediaResp& r) { copyConfig(r.config, config); });
}

int KXMMlcpInfo::sendLmsActivateResp(char* tag, char* textA, char* textB, bool success, int errorCode, char* errorText,
                                     MMLcpConfig* config) {
    // Here textA and textB sit directly in the record, yet sendTextsReply does not fit because a
    // configuration has to be added. The record's textB is also much shorter, 144 bytes against
    // 1024 in the other replies, and copyField is bounded by that.
    return sendMediaAgentReply(*this, "sendLmsActivateResp", MM_ACTIVATE_LMS_RESP, tag, success, errorCode, errorText,
                               [&](MMActivateLmsKXMAResp& r) {
                                   copyField(r.textA, textA);
                                   copyField(r.textB, textB);
                                   copyConfig(r.config, config);
                               });
}

int KXMMlcpInfo::sendDriveValidationResp(char* tag, char* textA, char* textB, bool success, int errorCode,
                                         char* errorText, int value1, int value2, int value3, long long number,
                                         bool flag) {
    return sendMediaAgentReply(*this, "sendDriveValidationResp", MM_DRIVE_VALIDATION_RESP, tag, success, errorCode,
                               errorText, [&](MMWriteReadSeekValidateResp& r) {
                                   copyField(r.texts.textA, textA);
                                   copyField(r.texts.textB, textB);
                                   // The argument names do not match the field names: they shift
                                   // by one. Called with value1 10, value2 20, value3 30 and
                                   // number 40, the record gets number1 10, value1 20, value2 30
                                   // and number2 40.
                                   r.number1 = value1;
                                   r.value1 = value2;
                                   r.value2 = value3;
                                   r.flag = flag ? 1 : 0;
                                   r.number2 = number;
                               });
}

// ---- administration ----

namespace {

// A controller request of an id and one value, answered by a header-only Resp.
template <class Req, class Resp>
int controllerRequest(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int value1,
                      int value2 = 0) {
    // Construction stamps the request, so the fields are set between it and run. When the caller
    // gives no value2, 0 is sent.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    return ex.run();
}

// A controller request of a value and a text, bounded to its field (a null text is sent empty).
template <class Req, class Resp>
int controllerTextRequest(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int value,
                          const char* text) {
    // The text field is 32 bytes for the SCSI id and 64 for the device name. Each call
    // instantiates its own request type, and copyField takes the bound from that field.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.value = value;
    copyField(ex.req.text, text);
    return ex.run();
}

}  // namespace

// The SCSI id is required.
int KXMMlcpInfo::setScsiId(int value, const char* scsiId) {
    // Refused before the exchange exists, so no sequence number is spent. Without this test the
    // helper would send a null id as an empty text.
    if (scsiId == nullptr) {
        refuseArgument("setScsiId", "the SCSI id is null");
        return -1;
    }
    return controllerTextRequest(*this, MM_SET_LCP_SCSI_ID_REQ, MM_SET_LCP_SCSI_ID_RESP, value, scsiId);
}

int KXMMlcpInfo::setDriveCount(int value1, int value2) {
    return controllerRequest(*this, MM_SET_LIB_DRV_COUNT_REQ, MM_SET_LIB_DRV_COUNT_RESP, value1, value2);
}

// A null name is not refused here, unlike in setScsiId, and goes out as an empty text. The helper
// takes the value first, so the two arguments change places in the call.
int KXMMlcpInfo::setDeviceName(const char* deviceName, int value) {
    return controllerTextRequest(*this, MM_SET_LIB_DEVICE_NAME_REQ, MM_SET_LIB_DEVICE_NAME_RESP, value, deviceName);
}

// The record carries the two values the other way round.
int KXMMlcpInfo::setLcpEnabled(int value1, int value2) {
    // For example, setLcpEnabled(7, 1) sends value1 = 1 and value2 = 7. Both are ints, so putting
    // them back in call order would compile unnoticed.
    return controllerRequest(*this, MM_SET_LCP_ENABLED_REQ, MM_SET_LCP_ENABLED_RESP, value2, value1);
}

// Keeps the caller's order, in contrast to setLcpEnabled, although both use the same record
// layout.
int KXMMlcpInfo::switchControl(int value1, int value2) {
    return controllerRequest(*this, MM_SWITCH_LCP_CONTROL_REQ, MM_SWITCH_LCP_CONTROL_RESP, value1, value2);
}

// The argument travels as value1, and value2 goes out as the default 0; uninstallLCP does the
// same.
int KXMMlcpInfo::resetController(int value) {
    return controllerRequest(*this, MM_RESET_CONTROLLER_REQ, MM_RESET_CONTROLLER_RESP, value);
}

int KXMMlcpInfo::uninstallLCP(int value) {
    return controllerRequest(*this, MM_UNINSTALL_LCP_REQ, MM_UNINSTALL_LCP_RESP, value);
}

// Both texts are required.
int KXMMlcpInfo::updateHost(int value, char* text1, char* text2) {
    // One message covers both texts, so the refusal does not tell which was null. It comes before
    // the exchange and spends no sequence number.
    if (text1 == nullptr || text2 == nullptr) {
        refuseArgument("updateHost", "text1 or text2 is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_UPDATE_LIBRARY_CONTROLLER_HOST_REQ, MM_UPDATE_LIBRARY_CONTROLLER_HOST_RESP);
    ex.req.value = value;
    copyField(ex.req.text1, text1);
    copyField(ex.req.text2, text2);
    return ex.run();
}

int KXMMlcpInfo::installLCP(MMSLcpParams* params) {
    // Stamped first: a null description has spent its sequence number, though nothing is sent.
    KXMMExchange ex(*this, MM_INSTALL_LCP_REQ, MM_INSTALL_LCP_RESP);
    if (params == nullptr) {
        refuseArgument("installLCP", "the parameters are null");
        return -1;
    }
    // The whole description is sent, including value2 and lcpName, which the answer later
    // overwrites.
    std::memcpy(static_cast<void*>(&ex.req.params), params, sizeof(*params));
    // exchange and checkHeader are called separately, where the other requests use run, so that
    // the answer can be read between the check and the return. If the exchange itself fails there
    // is no answer, and the parameters stay as the caller gave them.
    if (ex.exchange() != 0) {
        return -1;
    }
    // The result is kept and not acted on yet, because the write-back below must happen for an
    // error answer too.
    const int result = ex.checkHeader();
    // Overwrites the name the caller supplied, so a caller that wants to retry after -1 should set
    // it again and not rely on the old one.
    copyField(params->lcpName, ex.resp.lcpName);
    params->value2 = ex.resp.value;
    return result;
}

// Common path of the four methods below, each of which leaves one list empty. Both lists may be
// filled in one request, and two empty lists are not refused. For example, activateControllers({3,
// 4}) sends activate 1, the controller ids 3 and 4 in that order, and no hosts.
int KXMMlcpInfo::activateDeactivateController(const std::vector<int>& controllerIds, const std::vector<int>& hostIds,
                                              int activate) {
    KXMMExchange ex(*this, MM_ACTIVATE_DEACTIVATE_CONTROLLER_REQ, MM_ACTIVATE_DEACTIVATE_CONTROLLER_RESP);
    ex.req.activate = activate;
    // These own the arrays that the request's lists refer to, so they must stay in scope until run
    // has returned. Every return path releases them.
    std::unique_ptr<int32_t[]> controllers;
    std::unique_ptr<int32_t[]> hosts;
    // The id lists as the request carries them: new arrays of the ids in order, or none for no ids.
    if (!copyListIn(*this, controllerIds, controllers, ex.req.controllerIds, NoMemory::EventAndError) ||
        !copyListIn(*this, hostIds, hosts, ex.req.hostIds, NoMemory::EventAndError)) {
        // The first failed copy stops the call, so hosts are not copied after the controllers
        // fail. Nothing is sent, but the exchange was already constructed.
        return -1;
    }
    return ex.run();
}

int KXMMlcpInfo::activateControllers(const std::vector<int>& controllerIds) {
    return activateDeactivateController(controllerIds, {}, 1);
}

// The ids go into the second list, not the first. Both parameters have the same type, so only the
// position decides whether the numbers are taken as hosts or as controllers.
int KXMMlcpInfo::activateControllersForHost(const std::vector<int>& hostIds) {
    return activateDeactivateController({}, hostIds, 1);
}

int KXMMlcpInfo::deactivateControllers(const std::vector<int>& controllerIds) {
    return activateDeactivateController(controllerIds, {}, 0);
}

// Activate 0 with the controller list empty: the request names hosts only.
int KXMMlcpInfo::deactivateControllersForHost(const std::vector<int>& hostIds) {
    return activateDeactivateController({}, hostIds, 0);
}
