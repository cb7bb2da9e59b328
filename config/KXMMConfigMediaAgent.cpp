// The messages that a media agent's own process sends to the service about itself.

#include <memory>
#include <type_traits>

#include "config/KXMMConfig.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {

// The label values a reply takes from the caller's parameters; texts are cut to their fields.
void copyLabel(KXMAOMLParams& label, const OMLParams& params) {
    // OMLParams and KXMAOMLParams are separate types, so each member is carried over by name. A
    // member added to both reaches the reply only when a line for it is added here.
    label.value13 = params.value13;
    label.value7 = params.value7;
    copyField(label.text5, params.text5);
    copyField(label.text8, params.text8);
    copyField(label.text10, params.text10);
    copyField(label.text9, params.text9);
    copyField(label.text14, params.text14);
    copyField(label.text6, params.text6);
    label.value15 = params.value15;
    label.volumeId = params.volumeId;
}

}  // namespace

// No reply is read here, so the result is that of the sending alone.
int KXMMconfig::reSyncKXMA(const char* mediaAgentName, std::list<std::string> names, bool flag, int flagBits) {
    if (mediaAgentName == nullptr) {
        refuseArgument("reSyncKXMA", "the media agent name is null");
        return -1;
    }
    KXMMOneWay ow(*this, MM_RESYNC_KXMA, SessionLock::None);
    ow.stamp();
    copyField(ow.rec.mediaAgentName, mediaAgentName);
    // Owns the array that copyListIn builds from the names for ow.rec.names. It is a local of the
    // whole method because the array has to stay alive until send has returned.
    std::unique_ptr<MMResyncVmMaName[]> entries;
    if (!copyListIn(*this, names, entries, ow.rec.names, NoMemory::EventAndError,
                    [](MMResyncVmMaName& d, const std::string& s) { copyField(d.name, s.c_str()); })) {
        return -1;
    }
    // The flag travels as the lowest bit beside the caller's bits: flagBits 6 with flag true gives
    // 7. A false flag does not clear that bit, so flagBits 5 with flag false stays 5.
    ow.rec.flags = flagBits | (flag ? 1 : 0);
    return ow.send();
}

int KXMMconfig::connectKXMA(const char* mediaAgentName) {
    if (mediaAgentName == nullptr) {
        refuseArgument("connectKXMA", "the media agent name is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_KXMA_CONNECT_REQ, MM_KXMA_CONNECT_RESP);
    // The request holds only a plain pointer to this copy, so the copy must live until run
    // returns. When the copy cannot be made, the method ends with -1 before anything is sent.
    std::unique_ptr<char[]> copy;
    if (!dupText(*this, mediaAgentName, copy, NoMemory::EventAndError)) {
        return -1;
    }
    ex.req.mediaAgentName = copy.get();
    return ex.run();
}

// The common end of the four reply methods below. Rec is deduced from the message type, and the
// lambda fills the part of the record that follows the values handed to sendMediaAgentReply
// directly.
template <class Rec>
int KXMMconfig::labelReply(const char* operation, MMMessage<Rec> type, const char* tag, bool success, int errorCode,
                           const char* errorText, const OMLParams* label, bool secondFlag) {
    // The head only reads the error text (it sends a copy of it).
    return sendMediaAgentReply(*this, operation, type, tag, success, errorCode, const_cast<char*>(errorText),
                               [&](Rec& r) {
                                   // For other record types this branch is discarded at compile
                                   // time, so they need no secondFlag member and the argument is
                                   // dropped.
                                   if constexpr (std::is_same_v<Rec, MMOmlOpKXMAResp>) {
                                       r.secondFlag = secondFlag ? 1 : 0;
                                   }
                                   // A null label means that the reply carries none, and r.label
                                   // is then not written here.
                                   if (label != nullptr) {
                                       copyLabel(r.label, *label);
                                   }
                               });
}

// The label is passed on whether or not the operation succeeded, unlike in readOmlResp. A caller
// that has no label passes null.
int KXMMconfig::omlOpResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                          OMLParams* params) {
    return labelReply("omlOpResp", MM_OML_OP_KXMA_RESP, tag, success, errorCode, errorText, params, secondFlag);
}

// On failure params is not read at all, because labelReply gets a null pointer in its place and
// skips copyLabel.
int KXMMconfig::readOmlResp(const char* tag, bool success, int errorCode, const char* errorText, bool secondFlag,
                            OMLParams& params) {
    // A failed read carries an empty label and a clear second flag.
    return labelReply("readOmlResp", MM_READ_OML_KXMA_RESP, tag, success, errorCode, errorText,
                      success ? &params : nullptr, success && secondFlag);
}

// The label goes out only on success. The fixed false stands for the second flag, which this
// operation does not take from its caller.
int KXMMconfig::wrongMediaResp(const char* tag, bool success, int errorCode, const char* errorText, OMLParams& params) {
    return labelReply("wrongMediaResp", MM_WRONG_MEDIA_KXMA_RESP, tag, success, errorCode, errorText,
                      success ? &params : nullptr, false);
}

// Follows the same rule as wrongMediaResp and differs only in the message type and the operation
// name.
int KXMMconfig::wrongMediaInBlindLibResp(const char* tag, bool success, int errorCode, const char* errorText,
                                         OMLParams& params) {
    return labelReply("wrongMediaInBlindLibResp", MM_WRONG_MEDIA_BLIND_LIB_KXMA_RESP, tag, success, errorCode,
                      errorText, success ? &params : nullptr, false);
}

// Unlike isAlive, this runs a request with a reply, so the result covers the answer too. The
// exchange is created with kLocked, which the other exchanges in this file do not pass.
int KXMMconfig::isKXMAAlive(int value) {
    KXMMExchange ex(*this, MM_KXMA_ALIVE_REQ, MM_KXMA_ALIVE_RESP, kLocked);
    ex.req.value = value;
    return ex.run();
}

int KXMMconfig::exitMLM() {
    KXMMExchange ex(*this, MM_EXIT_REQ, MM_EXIT_RESP);
    return ex.run();
}

// This is the one one-way message in this file that takes the session lock; the others are sent
// with SessionLock::None.
int KXMMconfig::getKXMAUpdates(const char* mediaAgentName) {
    if (mediaAgentName == nullptr) {
        refuseArgument("getKXMAUpdates", "the media agent name is null");
        return -1;
    }
    KXMMOneWay ow(*this, MM_GET_KXMA_UPDATES, SessionLock::Take);
    ow.stamp();
    copyField(ow.rec.mediaAgentName, mediaAgentName);
    return ow.send();
}

// The record gets nothing but its stamp. The result is that of send and does not show that the
// other side answered.
int KXMMconfig::isAlive() {
    KXMMOneWay ow(*this, MM_IS_ALIVE, SessionLock::None);
    ow.stamp();
    return ow.send();
}

int KXMMconfig::mediaAgentGoingDown(const char* mediaAgentName) {
    if (mediaAgentName == nullptr) {
        refuseArgument("mediaAgentGoingDown", "the media agent name is null");
        return -1;
    }
    // This record is not stamped, so the name is the one thing the method puts in it.
    KXMMOneWay ow(*this, MM_MEDIA_AGENT_SHUTDOWN, SessionLock::None);
    copyField(ow.rec.mediaAgentName, mediaAgentName);
    return ow.send();
}

// Null is the one input refused here; both numbers are passed on without a range check.
int KXMMconfig::markMediaLogicallyExported(const char* text, int value1, int value2) {
    if (text == nullptr) {
        refuseArgument("markMediaLogicallyExported", "the text is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_LOGICALLY_EXPORTED_REQ, MM_SET_LOGICALLY_EXPORTED_RESP);
    ex.req.text = text;
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    return ex.run();
}

// The text is copied into the record itself, so one longer than the field arrives shortened. No
// reply is read.
int KXMMconfig::sendStandAloneMediaAlert(const char* text, int value) {
    if (text == nullptr) {
        refuseArgument("sendStandAloneMediaAlert", "the text is null");
        return -1;
    }
    KXMMOneWay ow(*this, MM_STANDALONE_ALERT, SessionLock::None);
    copyField(ow.rec.text, text);
    ow.rec.value = value;
    return ow.send();
}
