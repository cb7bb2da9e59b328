// Pruning control and scale-out storage: the pruning exchange and its codes, the media agent's replies,
// the exchanges and notices on the caller's records, the XML requests and the metadata file copy.

#include <cstring>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"

namespace {

using mptest::MountPathTest;

// Exercises operations that work on records or messages supplied by the caller, against a
// simulated service that keeps what it receives. A test scripts the answer or arms a failure,
// makes the call, then looks at the request as sent, the caller's record afterwards, the last
// error and the log. Much of it concerns pointers: texts and answers released during a call must
// not be left behind in a record, and an answer handed over belongs to the caller. Similar
// operations run as rows of a table, each with a new KXMMmountPath. The metadata file copy goes
// through a separate copy client, whose log of calls is checked instead of the requests.
constexpr const char* kPruningConfig = "KXMMmountPath::performStartStopPruningConfig";
constexpr const char* kPruningReply = "KXMMmountPath::sendStartStopPruningConfigResp";

TEST_F(MountPathTest, PruningControlSendsTheCallersRecordAndReportsItsCodes) {
    struct Case {
        kxclaims::Label name;
        int code;
        const char* text;
        int result;
        const char* line;  // the error line of its own, if any
    };
    // Code 0 succeeds and any other listed code gives -1. Only 125 and 126 have an error line of
    // their own, while 77 is reported through the last error without one.
    const std::vector<Case> cases = {
        {"success", 0, nullptr, 0, nullptr},
        {"success with an empty text", 0, "", 0, nullptr},
        {"not sent to all", 126, "some offline", -1,
         "Failed to send pruning control request to all the Media Agents. Please check Media Agents are online."},
        {"not sent", 125, "none reached", -1, "Failed to send pruning control request to the Media Agents."},
        {"other error", 77, "refused", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error lines are counted over the whole log, so lines of the previous case must be
        // gone first.
        KxLogCapture::clear();
        KXMMmountPath mp(KXMMPlatform::Client);
        // An error left from before: the success cases expect code 0 and an empty text, so the
        // call has to overwrite it.
        mp.setLastError(1, "before");
        MMStartStopOnGoingPruningReq request{};
        std::memset(request.payload, 0x5a, sizeof(request.payload));
        sim->replyServiceError(c.code, c.text);
        EXPECT_EQ(mp.performStartStopPruningConfig(request), c.result);
        const auto q = sim->last().as<MMStartStopOnGoingPruningReq>();
        EXPECT_EQ(sim->last().type, MM_START_STOP_ONGOING_PRUNING_REQ);
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        // The header is filled in the caller's record itself, not in a copy, so the caller's
        // sequence number equals the one that was sent.
        EXPECT_EQ(request.hdr.sequenceNumber, q.hdr.sequenceNumber) << "the caller's header is stamped";
        EXPECT_EQ(std::memcmp(q.payload, request.payload, sizeof(q.payload)), 0);
        std::string text;
        EXPECT_EQ(lastError(mp, &text), c.code);
        // A null text from the service is read back as an empty one, so the first two cases end
        // alike.
        EXPECT_EQ(text, c.text ? c.text : "");
        size_t errorLines = 0;
        for (const KxLogLine& line : KxLogCapture::lines()) {
            errorLines += line.kind == KxLogLine::ErrorLine ? 1 : 0;
        }
        // Counts error lines from every function, so an additional line logged elsewhere during
        // the call would fail the case too.
        EXPECT_EQ(errorLines, c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_TRUE(logged(kPruningConfig, c.line));
        }
    }

    KXMMmountPath mp(KXMMPlatform::Client);
    MMStartStopOnGoingPruningReq request{};
    sim->failSend(129);
    EXPECT_EQ(mp.performStartStopPruningConfig(request), -1);
    EXPECT_EQ(lastError(mp), MM_ERR_SEND);
    // The line is compared with its leading space and its double space, so tidying the wording in
    // the operation would break this check.
    EXPECT_TRUE(logged(kPruningConfig, " Could not send request MM_START_STOP_ONGOING_PRUNING_REQ  to Media Manager."));
}

// The head of a media agent's reply as the service received it, with its error text.
template <class Rec>
void captureReplyHead(kxsim::SimService& sim, MMMessage<Rec> type) {
    // The texts are copied at the moment of receipt because the head holds pointers. The error
    // text is a copy that the sender releases, so it could not be read from the stored bytes
    // later.
    sim.inspect<Rec>(type, [](const Rec& r, kxsim::SimRequest& got) {
        got.texts["tag"] = r.head.requestTag;
        // A null error text is recorded as "<null>", which keeps it apart from an empty one.
        got.texts["error"] = mptest::seen(r.head.errorText);
        // The length is given because the four marker bytes in the payload have no terminator.
        got.texts["payload"] = std::string(reinterpret_cast<const char*>(r.payload), 4);
    });
}

TEST_F(MountPathTest, MediaAgentRepliesCarryTheFilledHeadAndReleaseTheirTextCopy) {
    captureReplyHead(*sim, MM_START_STOP_ONGOING_PRUNING_KXMA_RESP);
    captureReplyHead(*sim, MM_SCALE_MOUNT_PATH_CONFIG_KXMA_RESP);
    KXMMmountPath mp(KXMMPlatform::MediaAgent);
    onMediaAgent();
    // A writable array, compared again after the call to show that the operation neither changed
    // nor released the caller's text.
    char text[] = "disk full";

    MMStartStopOnGoingPruningKXMAResp pruning{};
    std::memcpy(pruning.payload, "PRUN", 4);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::sendStartStopPruningConfigResp>, mp,
                       [&](auto op) { return op(mp, "job 7", pruning, false, 28, text); }),
              0);
    MMScaleMountPathConfigResp scale{};
    std::memcpy(scale.payload, "SCAL", 4);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::sendScaleMountPathConfigResp>, mp,
                       [&](auto op) { return op(mp, "job 8", scale, true, 0, nullptr); }),
              0);

    const auto& sent = sim->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MM_START_STOP_ONGOING_PRUNING_KXMA_RESP);
    EXPECT_EQ(sent[0].texts.at("tag"), "job 7");
    EXPECT_EQ(sent[0].texts.at("error"), "disk full");
    EXPECT_EQ(sent[0].texts.at("payload"), "PRUN");
    // The arguments false and 28 travel in the head as success 0 and error code 28.
    EXPECT_EQ(sent[0].as<MMStartStopOnGoingPruningKXMAResp>().head.success, 0);
    EXPECT_EQ(sent[0].as<MMStartStopOnGoingPruningKXMAResp>().head.errorCode, 28);
    EXPECT_EQ(sent[1].type, MM_SCALE_MOUNT_PATH_CONFIG_KXMA_RESP);
    EXPECT_EQ(sent[1].texts.at("error"), "<null>");
    EXPECT_EQ(sent[1].texts.at("payload"), "SCAL");
    EXPECT_EQ(sent[1].as<MMScaleMountPathConfigResp>().head.success, 1);
    EXPECT_TRUE(
        logged(kPruningReply, "Response MM_START_STOP_ONGOING_PRUNING_KXMA_RESP sent successfully to Media Manager."));
    // The caller's records show the head without the copy; the caller's text is its own.
    EXPECT_STREQ(pruning.head.requestTag, "job 7");
    // The head pointed to the operation's own copy during the send; the pointer is cleared once
    // that copy is released, so the caller's record does not keep a stale address.
    EXPECT_EQ(pruning.head.errorText, nullptr);
    EXPECT_STREQ(text, "disk full");

    // Without a tag nothing is sent; only the pruning reply logs its failure.
    KxLogCapture::clear();
    // A null tag is refused before sending, so the request count below stays at the two replies
    // sent above.
    EXPECT_EQ(mp.sendStartStopPruningConfigResp(nullptr, pruning, true, 0, text), -1);
    EXPECT_TRUE(
        logged(kPruningReply, " Could not send response MM_START_STOP_ONGOING_PRUNING_KXMA_RESP  to Media Manager."));
    KxLogCapture::clear();
    EXPECT_EQ(mp.sendScaleMountPathConfigResp(nullptr, scale, true, 0, text), -1);
    // Here the result is the only sign of failure, since this reply logs nothing when it has no
    // tag.
    EXPECT_TRUE(KxLogCapture::lines().empty());
    EXPECT_EQ(sim->requests().size(), 2u);

    sim->failSend(129);
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmountPath::sendScaleMountPathConfigResp>, mp,
                       [&](auto op) { return op(mp, "job 9", scale, true, 0, text); }),
              -1);
    // The pointer is cleared on the failed send as well, not only after a successful one.
    EXPECT_EQ(scale.head.errorText, nullptr);
}

// Runs one exchange on the caller's records: the request's last byte is `fill`; `answered` receives the
// byte the answer sets in the caller's response record (which starts as garbage).
template <class Req, class Resp>
int exchangeRecords(int (KXMMmountPath::*op)(Req&, Resp&), KXMMmountPath& mp, uint8_t fill, size_t answerByte,
                    uint8_t& answered) {
    // The request is zeroed except for its last payload byte, so finding that byte at the end of
    // the sent bytes shows that the record went out in full.
    Req q{};
    q.payload[sizeof(q.payload) - 1] = fill;
    Resp r;
    // Filling the response with 0x77 makes leftovers visible: a byte or pointer the operation does
    // not write would still show that pattern.
    std::memset(static_cast<void*>(&r), 0x77, sizeof(r));
    const int result = (mp.*op)(q, r);
    // Read whatever the result, so that the failure cases can look at the record too.
    answered = r.payload[answerByte];
    EXPECT_EQ(r.hdr.errorText, nullptr) << "no pointer into a released answer";
    return result;
}

TEST_F(MountPathTest, ExchangesOnTheCallersRecordsLeaveTheAnswerThere) {
    struct Case {
        kxclaims::Label name;
        unsigned long requestType;
        kxcall::Callable<int(KXMMmountPath&, uint8_t fill, uint8_t& answered)> call;
    };
    // Each answer sets one byte, at index 0 here and at index 63 for the other operation. The
    // cases below pass the same index to exchangeRecords, so the two places must be changed
    // together.
    sim->answer<MMStorageAccessPathInfoResp>(
        MM_SET_STORAGE_ACCESS_INFO_REQ, [](MMStorageAccessPathInfoResp& r, kxsim::SimDecoder&) { r.payload[0] = 9; });
    sim->answer<MMScaleMountPathInfoResp>(MM_SET_SCALE_MOUNT_PATH_INFO_REQ,
                                          [](MMScaleMountPathInfoResp& r, kxsim::SimDecoder&) { r.payload[63] = 9; });
    const std::vector<Case> cases = {
        {"storage access", MM_SET_STORAGE_ACCESS_INFO_REQ,
         [](KXMMmountPath& mp, uint8_t fill, uint8_t& answered) {
             return exchangeRecords(&KXMMmountPath::setStorageAccessInfo, mp, fill, 0, answered);
         }},
        {"scale mount path", MM_SET_SCALE_MOUNT_PATH_INFO_REQ,
         [](KXMMmountPath& mp, uint8_t fill, uint8_t& answered) {
             return exchangeRecords(&KXMMmountPath::setScaleMountPathInfo, mp, fill, 63, answered);
         }},
    };
    onCentralServer();  // exchanged (and released) on the central server as well
    // Each operation is run three times: answered, refused by the service, and without an answer.
    // The armed error and failure last for one exchange, as the next case expects success again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMmountPath mp(KXMMPlatform::CentralServer);
        uint8_t answered = 0;
        EXPECT_EQ(c.call(mp, 0x33, answered), 0);
        EXPECT_EQ(answered, 9) << "the answer in the caller's record";
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(static_cast<uint8_t>(sim->last().bytes.back()), 0x33);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        sim->replyServiceError(40, "refused");
        EXPECT_EQ(c.call(mp, 0, answered), -1);
        EXPECT_EQ(lastError(mp), 40);
        sim->failReceive(129);
        EXPECT_EQ(c.call(mp, 0, answered), -1);
        // The record held 0x77 before the call and 9 would be the answer's byte, so 0 shows that
        // the operation cleared the record before the exchange.
        EXPECT_EQ(answered, 0) << "a failed exchange leaves the record zeroed";
    }
}

// One notice together with a call that builds its arguments, the message type expected, and the
// log line expected when the send fails. Null for the function means the operation logs nothing of
// its own.
struct NoticeCase {
    kxclaims::Label name;
    kxclaims::Called<int(KXMMmountPath&)> operation;  // as declared, for its lock words
    unsigned long type;
    const char* function;  // the failure's log line, if any
    const char* failure;
};

const std::vector<NoticeCase>& noticeCases() {
    // Built on the first call and kept, so the reference returned stays valid for the whole run.
    static const std::vector<NoticeCase> cases = {
        {"file-system health",
         {kxclaims::op<&KXMMmountPath::sendScaleOutFSHealthInformation>,
          [](KXMMmountPath& mp, auto op) {
              MMGlusterVolHealthCheckReq q{};
              // The marker goes into the last payload byte, which must come out as the last byte
              // sent; a record cut short would lose it. The two replace actions below do the same
              // at their own sizes.
              q.payload[39] = 0x44;
              return op(mp, q);
          }},
         MM_GLUSTER_VOL_HEALTH_CHECK_REQ,
         nullptr,
         nullptr},
        {"metadata file",
         {kxclaims::op<&KXMMmountPath::sendScaleOutGlusterMetadataFileReq>,
          [](KXMMmountPath& mp, auto op) { return op(mp, (1UL << 32) + 5, "/meta/file"); }},
         MM_SET_SCALEOUT_METADATA_SET_REQ,
         "KXMMmountPath::sendScaleOutGlusterMetadataFileReq",
         " Sending message MM_SET_SCALEOUT_METADATA_SET_REQ failed"},
        {"replace action",
         {kxclaims::op<&KXMMmountPath::sendScaleOutGlusterReplaceActionResp>,
          [](KXMMmountPath& mp, auto op) {
              MMGlusterReplaceActionKXMAResp q{};
              q.payload[3087] = 0x44;
              return op(mp, q);
          }},
         MM_SCALE_GLUSTER_REPLACE_KXMARESP,
         "KXMMmountPath::sendScaleOutGlusterReplaceActionResp",
         " Sending message MM_SCALE_GLUSTER_REPLACE_KXMARESP failed"},
        {"replace disk action",
         {kxclaims::op<&KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp>,
          [](KXMMmountPath& mp, auto op) {
              MMGlusterReplaceDiskActionResp q{};
              q.payload[1047] = 0x44;
              return op(mp, q);
          }},
         MM_SCALE_GLUSTER_REPLACE_DISK_RESP,
         "KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp",
         " Sending message MM_SCALE_GLUSTER_REPLACE_DISK_RESP to MM failed."},
    };
    return cases;
}

TEST_F(MountPathTest, ScaleOutNoticesAreStampedAndSentAsTheirWordsSay) {
    for (const NoticeCase& c : noticeCases()) {
        SCOPED_TRACE(c.name);
        // Cleared so that the failure line found below belongs to this notice.
        KxLogCapture::clear();
        KXMMmountPath mp(KXMMPlatform::Client);
        ASSERT_EQ(asWorded(c.operation, mp, [&] { return c.operation(mp); }), 0);
        EXPECT_EQ(sim->last().type, c.type);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        // The metadata notice is built from an identifier and a path, so it has no caller's
        // payload and no marker byte to look for.
        if (c.type != MM_SET_SCALEOUT_METADATA_SET_REQ) {
            EXPECT_EQ(static_cast<uint8_t>(sim->last().bytes.back()), 0x44) << "the caller's payload";
        }
        // The same notice is sent again with the send failing, which must give -1 and the send
        // error for every row.
        sim->failSend(129);
        EXPECT_EQ(asWorded(c.operation, mp, [&] { return c.operation(mp); }), -1);
        EXPECT_EQ(lastError(mp), MM_ERR_SEND);
        if (c.function) {
            EXPECT_TRUE(logged(c.function, c.failure));
        } else {
            // The health notice has no failure line, so nothing in the log may name a
            // KXMMmountPath function; lines from other functions are allowed.
            for (const KxLogLine& line : KxLogCapture::lines()) {
                EXPECT_EQ(line.function.find("KXMMmountPath"), std::string::npos) << line.text;
            }
        }
    }
}

TEST_F(MountPathTest, MetadataNoticeCarriesTheLowIdentifierAndABoundedPath) {
    KXMMmountPath mp(KXMMPlatform::Client);
    // The identifier is wider than the field that carries it: (1 << 32) + 5 is 4294967301, and its
    // low 32 bits are 5. The path of 2000 characters is cut to 1023 to leave room for the
    // terminator.
    ASSERT_EQ(mp.sendScaleOutGlusterMetadataFileReq((1UL << 32) + 5, std::string(2000, 'm')), 0);
    const auto q = sim->last().as<MMSetScaleOutStorageMetadataReq>();
    EXPECT_EQ(q.identifier, 5);
    EXPECT_EQ(strnlen(q.path, sizeof(q.path)), 1023u);
    ASSERT_EQ(mp.sendScaleOutGlusterMetadataFileReq(6, "/meta"), 0);
    EXPECT_STREQ(sim->last().as<MMSetScaleOutStorageMetadataReq>().path, "/meta");
}

TEST_F(MountPathTest, ScaleOutXmlRequestsHandTheAnswerOverOnlyOnSuccess) {
    App::ScaleoutConfigRequest config;
    App::ScaleoutStorageDiskOperationReq disk;
    // 71 goes out in field 0x10 and the scripted answer returns it in field 0x20, so reading 71
    // there shows that the request was delivered and its own answer came back.
    config.setint64(1, 1, 71, config.getTagID(), 0x10);
    sim->answerXml(config.getTagID(), [](const CNMessageBase& request) -> CNMessageBase* {
        // The two arguments are the top byte and the lower three bytes of the tag: 0x1e and
        // 0xf2be27 make 0x1ef2be27, the tag used to set the field below.
        auto* answer = new CNMessageBase(0x1e, 0xf2be27);
        answer->setint64(1, 1, request.getint64(1, request.getTagID(), 0x10), 0x1ef2be27, 0x20);
        return answer;
    });
    // Answers the disk request with tag 0x0a000003, which is not the one the operation accepts.
    sim->answerXml(disk.getTagID(), [](const CNMessageBase&) -> CNMessageBase* { return new CNMessageBase(10, 3); });
    KXMMmountPath mp(KXMMPlatform::Client);
    App::ScaleoutConfigRequest* configPtr = &config;
    App::ScaleoutStorageDiskOperationReq* diskPtr = &disk;

    App::GenericResp* answer = nullptr;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::createScaleOutStoragePoolRequest>, mp,
                       [&](auto op) { return op(mp, configPtr, answer); }),
              0);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->getint64(1, App::GENERIC_RESP_TAG, 0x20), 71);
    EXPECT_EQ(sim->last().kind, kxsim::SimRequest::Xml);
    // The caller owns the answer now. It is deleted as a CNMessageBase because that is the type it
    // was created with.
    delete static_cast<CNMessageBase*>(answer);

    // An answer of another tag: discarded, 654, the caller's pointer as it was.
    App::GenericResp* kept = reinterpret_cast<App::GenericResp*>(0x1);
    EXPECT_EQ(mp.submitScaleOutStorageDiskOperationReq(diskPtr, kept), -1);
    EXPECT_EQ(kept, reinterpret_cast<App::GenericResp*>(0x1));
    EXPECT_EQ(lastError(mp), MM_ERR_WRONG_REPLY);
    sim->failSend(129);
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmountPath::createScaleOutStoragePoolRequest>, mp,
                       [&](auto op) { return op(mp, configPtr, kept); }),
              -1);
    // A failed send leaves the pointer alone too, so a caller must go by the result and not by
    // whether the pointer is null.
    EXPECT_EQ(kept, reinterpret_cast<App::GenericResp*>(0x1));
}

TEST_F(MountPathTest, MetadataFilesAreCopiedThroughTheCopyClient) {
    KXMMmountPath mp(KXMMPlatform::Client);
    std::vector<_KXS_FILE_COPY_INFO> files = {{"/a", "/b"}, {"/c", "/d"}};
    ASSERT_EQ(mp.sendScaleOutGlusterMetadataFile("host2", "token", files), 0);
    KxCopyFileLog& log = kxCopyFileLog();
    // The order matters as well as the set of calls: connect first, then one CopyFiles for both
    // files, then disconnect.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"GetConnection", "CopyFiles", "Disconnect"}));
    EXPECT_EQ(log.connectedFirst, "host2");
    EXPECT_EQ(log.connectedSecond, "token");
    ASSERT_EQ(log.copied.size(), 2u);
    EXPECT_EQ(log.copied[1].destinationPath, "/d");

    // Resetting drops the recorded calls along with the armed failure, so each part below starts
    // from an empty log.
    kxResetCopyFileLog();
    kxCopyFileLog().copyFails = true;
    EXPECT_EQ(mp.sendScaleOutGlusterMetadataFile("host2", "token", files), -1);
    EXPECT_EQ(kxCopyFileLog().calls, (std::vector<std::string>{"GetConnection", "CopyFiles"}));

    kxResetCopyFileLog();
    kxCopyFileLog().connectFails = true;
    EXPECT_EQ(mp.sendScaleOutGlusterMetadataFile("host2", "token", files), -1);
    // Without a connection the operation stops at once and attempts no copy.
    EXPECT_EQ(kxCopyFileLog().calls, std::vector<std::string>{"GetConnection"});
    // The copy does not go through the session: no request is sent and the last error stays 0 even
    // after the two failures, so only the result reports them.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(mp), 0);
}

}  // namespace
