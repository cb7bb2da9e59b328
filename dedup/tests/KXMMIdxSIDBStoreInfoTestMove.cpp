// The deduplication-database move: the two exchanges with their heap texts, the ICL label request,
// the notices and the media agent's replies, each call held to its lock words.

#include <cstring>
#include <string>
#include <vector>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/XmlRequestRefusal.h"

namespace {

using Store = KXMMIdxSIDBStoreInfo;

// What a move request carried, captured while its texts were valid.
struct SentMove {
    // Parallel lists: index i of each belongs to entry i of the request, so the tests compare them
    // whole, order included.
    std::vector<std::string> sources, targets;
    std::vector<int32_t> flags;
    // Kept apart from the entry count, because a request with no entries could still point at an
    // array.
    bool nullArray = false;
    std::string source, target, user1, password1, user2, password2;
};

// The fixture for the move tests. Nearly every input field has its own value, so a field copied
// into the wrong place shows up in the comparisons. The hooks registered in SetUp serve
// MM_MOVE_FILES_REQ alone; tests of other messages register their own.
class DDBMove : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        input.firstValue = 1;
        input.sourceId = 2;
        input.targetId = 3;
        // The second pair has an empty source on purpose: it must still be sent as an entry, not
        // be skipped or shift the targets.
        input.pairs = {{"/src/a", "/dst/a"}, {"", "/dst/b"}};
        input.sourcePath = "/src";
        input.targetPath = "/dst";
        input.userName1 = "u1";
        // Longer than the 2047 characters that arrive, so this password tests the cut; password2,
        // at exactly 2047, tests the longest text that arrives whole.
        input.password1 = std::string(2100, 'p');
        input.userName2 = "u2";
        input.password2 = std::string(2047, 'q');
        input.entryFlag = true;
        input.moveFlag = true;
        input.value13 = 13;
        input.value14 = 14;
        input.value15 = 15;
        // Bit 33 lies outside 32 bits, so a copy through a 32-bit integer would arrive as 0 and
        // fail the comparison.
        input.value16 = 1ll << 33;
        sim->inspect<MMMoveFilesReq>(MM_MOVE_FILES_REQ, [this](const MMMoveFilesReq& q, kxsim::SimRequest&) {
            // Starting afresh for each request matters when one test sends two: without it, the
            // two entries of the first move would still be listed after a move without pairs.
            sent = SentMove{};
            sent.nullArray = q.files.items == nullptr;
            for (uint32_t i = 0; i < q.files.count; ++i) {
                sent.sources.emplace_back(q.files.items[i].sourcePath);
                sent.targets.emplace_back(q.files.items[i].targetPath);
                sent.flags.push_back(q.files.items[i].entryFlag);
            }
            sent.source = q.sourcePath;
            sent.target = q.targetPath;
            sent.user1 = q.credentials.userName1;
            sent.password1 = q.credentials.password1;
            sent.user2 = q.credentials.userName2;
            sent.password2 = q.credentials.password2;
        });
        // Each physical move is answered with 55 in value5, which the tests expect back as
        // output.moveValue.
        sim->answer<MMMoveFilesResp>(MM_MOVE_FILES_REQ, [](MMMoveFilesResp& r, kxsim::SimDecoder&) { r.value5 = 55; });
    }

    MoveFilesInput input;
    MoveFilesResponse output;
    SentMove sent;
    Store store{KXMMPlatform::Client};
};

// The framework request describes the move as a whole: its single entry comes from sourcePath and
// targetPath, although the fixture's input also lists two pairs.
TEST_F(DDBMove, InitialisationSendsOneEntryWithPathsCutToTheirField) {
    std::string source, target;
    sim->inspect<MMMoveFilesInitReq>(MM_MOVE_FILES_INIT_REQ, [&](const MMMoveFilesInitReq& q, kxsim::SimRequest&) {
        // A fatal assertion inside the lambda leaves only the lambda. The captured texts then stay
        // empty and the path comparisons after the call fail as well.
        ASSERT_EQ(q.files.count, 1u);
        source = q.files.items[0].sourcePath;
        target = q.files.items[0].targetPath;
    });
    sim->answer<MMMoveFilesInitResp>(MM_MOVE_FILES_INIT_REQ, [](MMMoveFilesInitResp& r, kxsim::SimDecoder&) {
        r.value1 = 41;
        r.value2 = 42;
    });
    // The two lengths sit on either side of the limit: 1023 characters arrive whole, while 1024
    // lose their last one.
    input.sourcePath = std::string(1023, 's');
    input.targetPath = std::string(1024, 't');
    // The wrapper takes the operation, the store and the simulator, runs the call handed to it and
    // passes on its result, which is why the return value can be compared directly.
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::doMoveFilesFrameworkInit>, store, sim.get());
    ASSERT_EQ(
        asWorded([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::doMoveFilesFrameworkInit>(store, input, output); }),
        0);
    EXPECT_EQ(source, input.sourcePath);
    EXPECT_EQ(target, std::string(1023, 't'));
    const auto q = sim->last().as<MMMoveFilesInitReq>();
    EXPECT_EQ(q.firstValue, 1);
    EXPECT_EQ(q.value13, 13);
    EXPECT_EQ(output.initValue1, 41);
    EXPECT_EQ(output.initValue2, 42);

    // After a header failure the values are still given and the reply's error is the last error.
    output = {};
    // The output was cleared just before, so the 41 expected below can only have come from the
    // second, failing reply.
    sim->replyServiceError(90, "init refused");
    EXPECT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::doMoveFilesFrameworkInit>(store, input, output), -1);
    EXPECT_EQ(output.initValue1, 41);
    std::string text;
    EXPECT_EQ(lastError(store, &text), 90);
    EXPECT_EQ(text, "init refused");
}

// Two moves in one test: the first with both pairs, the second with none. The hook's capture shows
// the texts and entries of whichever ran last.
TEST_F(DDBMove, PhysicalMoveSendsEveryPairAndTheCredentials) {
    ASSERT_EQ(store.doMoveFilesFrameworkPhysicalMove(input, output), 0);
    EXPECT_EQ(sent.sources, (std::vector<std::string>{"/src/a", ""}));
    EXPECT_EQ(sent.targets, (std::vector<std::string>{"/dst/a", "/dst/b"}));
    // The input has one entryFlag for the whole move; it is repeated in every entry, as 1 for
    // true.
    EXPECT_EQ(sent.flags, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(sent.source, "/src");
    EXPECT_EQ(sent.target, "/dst");
    EXPECT_EQ(sent.user1, "u1");
    // Of the 2100 characters given, the first 2047 arrive; the second password is already that
    // long and is unchanged.
    EXPECT_EQ(sent.password1, std::string(2047, 'p'));
    EXPECT_EQ(sent.password2, input.password2);
    const auto q = sim->last().as<MMMoveFilesReq>();
    EXPECT_EQ(q.firstValue, 1);
    EXPECT_EQ(q.sourceId, 2);
    EXPECT_EQ(q.targetId, 3);
    EXPECT_EQ(q.value13, 13);
    EXPECT_EQ(q.moveFlag, 1);
    EXPECT_EQ(q.value14, 14);
    EXPECT_EQ(q.value15, 15);
    EXPECT_EQ(q.value16, 1ll << 33);
    EXPECT_EQ(output.moveValue, 55);
    EXPECT_EQ(output.moveErrorCode, 0);
    // The reply is awaited without a limit.
    EXPECT_EQ(sim->receiveTimeouts().back(), -1);
    // The log line names the first pair, so a change to its wording or to the bracketed paths
    // breaks this check.
    EXPECT_TRUE(KxLogCapture::contains("Source [/src/a], Target [/dst/a]."));

    // No pairs: no entries, the paths and credentials all the same.
    input.pairs.clear();
    ASSERT_EQ(store.doMoveFilesFrameworkPhysicalMove(input, output), 0);
    EXPECT_TRUE(sent.sources.empty());
    // With a count of 0 the array pointer must be null too, not the address of an empty array.
    EXPECT_TRUE(sent.nullArray);
    EXPECT_EQ(sent.source, "/src");
    EXPECT_EQ(sent.user2, "u2");
}

// Three failures at different stages: the service refuses the move, the reply does not arrive, and
// the request cannot be built. The result is -1 each time, so the output and the last error are
// what tell them apart.
TEST_F(DDBMove, PhysicalMoveFailuresKeepWhatTheReplyCarried) {
    sim->replyServiceError(91, "move refused");
    EXPECT_EQ(store.doMoveFilesFrameworkPhysicalMove(input, output), -1);
    // The reply did arrive, so its value is handed over even though its header carries error 91.
    EXPECT_EQ(output.moveValue, 55);
    EXPECT_EQ(output.moveErrorCode, 91);
    EXPECT_EQ(lastError(store), 91);

    // Cleared so that the 55 of the refused move cannot linger and be taken for a value from the
    // reply that fails to arrive.
    output = {};
    sim->failReceive(129);
    EXPECT_EQ(store.doMoveFilesFrameworkPhysicalMove(input, output), -1);
    EXPECT_EQ(output.moveValue, 0);
    EXPECT_EQ(lastError(store), MM_ERR_RECEIVE);

    // A text that cannot be copied: nothing is sent, nothing leaks (the sanitizer build checks).
    const size_t sent = sim->requests().size();
    // The failure is placed at the first, third and sixth array allocation, so the build stops at
    // different depths. A failure at the sixth has five earlier arrays to give back, one at the
    // first has none.
    for (int nth : {1, 3, 6}) {
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(store.doMoveFilesFrameworkPhysicalMove(input, output), -1);
    }
    // Here sent is the local request count taken before the loop, hiding the fixture's capture of
    // the same name. An unchanged count shows that none of the three calls reached the simulator.
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(lastError(store), MM_ERR_NO_MEMORY);
}

// The fourth argument is the target host. Zero is refused before anything is sent; with 1 the
// request goes out, and the later failures come from the reply and from the sending.
TEST_F(DDBMove, ICLLabelRequestNeedsATargetHost) {
    std::string label;
    sim->inspect<MMCreateICLLabelReq>(MM_CREATE_ICL_LABEL_REQ,
                                      [&](const MMCreateICLLabelReq& q, kxsim::SimRequest&) { label = q.label; });
    sim->answer<MMCreateICLLabelResp>(MM_CREATE_ICL_LABEL_REQ, {}, MM_CREATE_ICL_LABEL_RESP);
    EXPECT_EQ(store.handleCreateICLRequest(1, 2, 3, 0, "L", 4), -1);
    EXPECT_TRUE(KxLogCapture::contains("Invalid target hostId"));
    // This check has to stand before the accepted call, since the simulator keeps the requests it
    // has received.
    EXPECT_TRUE(sim->requests().empty());
    ASSERT_EQ(store.handleCreateICLRequest(1, 2, 3, 1, std::string(1100, 'l'), 4), 0);
    // The label given has 1100 characters, of which the first 1023 arrive.
    EXPECT_EQ(label, std::string(1023, 'l'));
    const auto q = sim->last().as<MMCreateICLLabelReq>();
    EXPECT_EQ(q.value1, 1);
    EXPECT_EQ(q.value2, 2);
    // The arguments do not map in order: the fourth becomes targetHostId, while the third, 3,
    // travels as value3.
    EXPECT_EQ(q.targetHostId, 1);
    EXPECT_EQ(q.value3, 3);
    EXPECT_EQ(q.value4, 4);
    sim->replyServiceError(7, "no label");
    EXPECT_EQ(store.handleCreateICLRequest(1, 2, 3, 1, "L", 4), -1);
    // A refusal by the service and a failed send both return -1; the logged text is what
    // distinguishes them here.
    EXPECT_TRUE(KxLogCapture::contains("Fill From Response Header failed."));
    sim->failSend(129);
    EXPECT_EQ(store.handleCreateICLRequest(1, 2, 3, 1, "L", 4), -1);
    EXPECT_TRUE(KxLogCapture::contains("Message passing with MLM failed."));
}

// Five one-way operations are run in turn on the same store. Each is checked through the last
// request the simulator holds, so the checks must follow their own call before the next one is
// made.
TEST_F(DDBMove, NoticesAreStampedAndSent) {
    std::string text1;
    bool nullText1 = false;
    sim->inspect<MMPostMoveMAOperationReq>(MM_POST_MOVE_MA_OPERATION_REQ,
                                           [&](const MMPostMoveMAOperationReq& q, kxsim::SimRequest&) {
                                               // A null pointer and an empty text would look the
                                               // same once copied into a string, so the null is
                                               // noted separately.
                                               nullText1 = q.text1 == nullptr;
                                               text1 = q.text1 ? q.text1 : "";
                                           });
    PostMoveMAOperationData data{5, 6, "first", std::string(1100, 'b'), "third"};
    kxclaims::CallUnderWords postMove(kxclaims::op<&KXMMIdxSIDBStoreInfo::doPostMoveMAOperation>, store, sim.get());
    ASSERT_EQ(postMove([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::doPostMoveMAOperation>(store, static_cast<KXOpType>(9),
                                                                                    data);
              }),
              0);
    auto p = sim->last().as<MMPostMoveMAOperationReq>();
    EXPECT_EQ(p.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(p.operationType, 9);
    EXPECT_EQ(p.value2, 6);
    EXPECT_EQ(p.value1, 5);
    // text1 is a pointer in the request and is checked through the copy the hook took during the
    // call, while text2 and text3 are read from the kept record.
    EXPECT_EQ(text1, "first");
    EXPECT_EQ(std::string(p.text2), std::string(1023, 'b'));
    EXPECT_STREQ(p.text3, "third");
    // With default data the empty texts are sent differently: text1 as a null pointer, text2 as an
    // empty string.
    ASSERT_EQ(postMove([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::doPostMoveMAOperation>(store, static_cast<KXOpType>(9),
                                                                                    PostMoveMAOperationData{});
              }),
              0);
    EXPECT_TRUE(nullText1);
    p = sim->last().as<MMPostMoveMAOperationReq>();
    EXPECT_STREQ(p.text2, "");

    kxclaims::CallUnderWords liveliness(kxclaims::op<&KXMMIdxSIDBStoreInfo::sendMoveFileLivelinessCheckReq>, store,
                                        sim.get());
    ASSERT_EQ(
        liveliness([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::sendMoveFileLivelinessCheckReq>(store, -1, 2); }),
        0);
    const auto l = sim->last().as<MMMoveFileLiveLinessCheckReq>();
    EXPECT_EQ(sim->last().type, MM_MOVE_FILE_LIVELINESS_CHECK_REQ);
    EXPECT_EQ(l.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(l.value2, 2);
    // The negative first argument must arrive unchanged; it is neither refused nor replaced.
    EXPECT_EQ(l.value1, -1);

    // The remaining fields start at zero. The four set here have different values, so the log line
    // checked below would reveal two counters in the wrong order.
    MMDataTransferStatusUpdateReq counters{};
    counters.mbToCopy = 100;
    counters.mbCopied = 50;
    counters.totalFiles = 10;
    counters.filesCopied = 5;
    kxclaims::CallUnderWords stats(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBMoveStats>, store, sim.get());
    ASSERT_EQ(stats([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBMoveStats>(store, counters); }), 0);
    EXPECT_EQ(sim->last().type, MM_DATA_TRANSFER_STATUS_UPDATE);
    EXPECT_EQ(sim->last().as<MMDataTransferStatusUpdateReq>().filesCopied, 5);
    EXPECT_TRUE(KxLogCapture::contains(
        "Sending DDB Move update request : MBToCopy [100], MBCopied [50], TotalFiles [10], FilesCopied [5]"));

    MMCleanupFilesKXMAResp cleanup{};
    std::strcpy(cleanup.head.requestTag, "CLEAN");
    cleanup.value5 = 8;
    kxclaims::CallUnderWords cleanupReply(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCleanupDDBResp>, store, sim.get());
    ASSERT_EQ(cleanupReply([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCleanupDDBResp>(store, cleanup); }),
              0);
    // The caller's record is passed on with its own tag and value: the operation takes no separate
    // tag argument, unlike the move and label replies.
    EXPECT_STREQ(sim->last().as<MMCleanupFilesKXMAResp>().head.requestTag, "CLEAN");
    EXPECT_EQ(sim->last().as<MMCleanupFilesKXMAResp>().value5, 8);

    // Unlike the other notices, this message is sent as XML, so the test checks the request's kind
    // and reads the number back with the same tag and field identifiers it was set with.
    VazerUvadavi::MMMoveJobValidationProgressUpdateReq progress;
    progress.setint64(1, 1, 77, progress.getTagID(), 0x10);
    kxclaims::CallUnderWords validation(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateMoveJobValidationProgress>, store,
                                        sim.get());
    ASSERT_EQ(validation([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateMoveJobValidationProgress>(store, progress);
              }),
              0);
    EXPECT_EQ(sim->last().kind, kxsim::SimRequest::Xml);
    EXPECT_EQ(sim->last().type, VazerUvadavi::MMMoveJobValidationProgressUpdateReq::kTag);
    EXPECT_EQ(sim->last().xml->getint64(1, progress.getTagID(), 0x10), 77);
}

// The caller's progress message that cannot be copied: refused unsent, with -1, the event and 105.
TEST_F(DDBMove, AValidationProgressThatCannotBeCopiedIsNotSent) {
    VazerUvadavi::MMMoveJobValidationProgressUpdateReq progress;
    // Forty characters exceed the in-place buffer of the common std::string implementations, so a
    // std::string copy of this text has to allocate and can therefore fail.
    progress.setstring(2, 2, std::string(40, 'p'), progress.getTagID(), 0x11);
    kxrefusal::expectUnbuiltRequestsRefused(*sim,
                                            {{kxclaims::op<&KXMMIdxSIDBStoreInfo::updateMoveJobValidationProgress>, -1,
                                              [&](kxrefusal::XmlSenderRun& run, auto op) {
                                                  // A store of its own for every run, hiding the
                                                  // fixture's, so that no last error from an earlier
                                                  // run can satisfy the check.
                                                  KXMMIdxSIDBStoreInfo store(KXMMPlatform::Client);
                                                  run(store, [&] { return op(store, progress); });
                                              }}});
}

// Both media agent replies take the tag, success flag, error code and text as arguments and put
// them in the reply's head. The move reply builds its whole record from arguments; the label reply
// starts from a record the caller supplies.
TEST_F(DDBMove, MediaAgentRepliesFillTheHead) {
    int32_t status = 0;
    sim->inspect<MMMoveFilesKXMAResp>(MM_MOVE_FILES_KXMA_RESP, [&](const MMMoveFilesKXMAResp& q, kxsim::SimRequest&) {
        ASSERT_EQ(q.statuses.count, 1u);
        // The third argument, 3, travels as the status of a single list entry and not as a plain
        // field, so it is captured while the list is in the simulator's hands.
        status = q.statuses.items[0].status;
    });
    char tag[] = "MOVE";
    char text[] = "moved half";
    kxclaims::CallUnderWords moveReply(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>, store, sim.get());
    ASSERT_EQ(moveReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>(store, 1, 2, 3, tag, false, 4, text);
              }),
              0);
    const auto r = sim->last().as<MMMoveFilesKXMAResp>();
    EXPECT_STREQ(r.head.requestTag, "MOVE");
    EXPECT_EQ(r.head.success, 0);
    EXPECT_EQ(r.head.errorCode, 4);
    EXPECT_EQ(r.value1, 1);
    EXPECT_EQ(r.value2, 2);
    EXPECT_EQ(status, 3);

    MMCreateICLLabelKXMAResp label{};
    label.values[6] = 70;
    // The record already has a tag; the argument's tag must win, while values[6] must pass through
    // untouched.
    std::strcpy(label.head.requestTag, "overwritten");
    kxclaims::CallUnderWords labelReply(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>, store, sim.get());
    ASSERT_EQ(labelReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>(
                      store, label, tag, true, static_cast<MmStatus>(12), nullptr);
              }),
              0);
    const auto l = sim->last().as<MMCreateICLLabelKXMAResp>();
    EXPECT_STREQ(l.head.requestTag, "MOVE");
    // The error code is sent as given even though the success argument is true: neither is derived
    // from the other.
    EXPECT_EQ(l.head.errorCode, 12);
    EXPECT_EQ(l.values[6], 70);

    // A null tag is refused, the lock left as the words say.
    EXPECT_EQ(moveReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>(store, 1, 2, 3, nullptr, true, 0,
                                                                                nullptr);
              }),
              -1);
    EXPECT_EQ(labelReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>(
                      store, label, nullptr, true, static_cast<MmStatus>(0), nullptr);
              }),
              -1);
    // One request for each of the two accepted replies; the two refused ones added nothing.
    EXPECT_EQ(sim->requests().size(), 2u);
}

// The ICL label reply is sent as a copy of the caller's record with its head filled: the caller's
// record, its own error text included, is byte for byte as it was, whether the reply went out or not.
TEST_F(DDBMove, TheICLLabelReplyLeavesTheCallersRecordAlone) {
    std::string sentText;
    sim->inspect<MMCreateICLLabelKXMAResp>(MM_CREATE_ICL_LABEL_KXMA_RESP,
                                           [&](const MMCreateICLLabelKXMAResp& r, kxsim::SimRequest&) {
                                               // A visible substitute for null avoids building a
                                               // string from a null pointer and makes a missing
                                               // text fail the comparison with a readable value.
                                               sentText = r.head.errorText != nullptr ? r.head.errorText : "<null>";
                                           });
    char tag[] = "ICL";
    char text[] = "label refused";
    // One case: the tag passed, the expected result and how many requests the call may add. The
    // tag is a plain char*, to which a string literal would not convert, hence the local arrays
    // above.
    struct Row {
        const char* name;
        char* tag;
        int result;
        size_t sent;
    };
    for (const Row& row : {Row{"tag", tag, 0, 1}, Row{"null tag", nullptr, -1, 0}}) {
        SCOPED_TRACE(row.name);
        // Counted again for each row, because the request sent by the first row is still in the
        // simulator during the second.
        const size_t before = sim->requests().size();
        MMCreateICLLabelKXMAResp reply;
        // Every byte, padding included, gets a known non-zero value before the fields are set. The
        // later memcmp then compares no indeterminate bytes and notices fields that were zeroed.
        std::memset(static_cast<void*>(&reply), 0x5A, sizeof(reply));
        copyField(reply.head.requestTag, "the caller's tag");
        reply.head.success = 1;
        reply.head.errorCode = 99;
        // The text is on the heap, with 22 of its 32 bytes used, so that a call that freed it or
        // took it over would collide with the delete[] at the end of the loop.
        reply.head.errorText = std::strcpy(new char[32], "the caller's own text");
        reply.values[6] = 70;
        MMCreateICLLabelKXMAResp copy;
        std::memcpy(static_cast<void*>(&copy), &reply, sizeof(reply));

        kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>, store,
                                          sim.get());
        EXPECT_EQ(asWorded([&] {
                      return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>(
                          store, reply, row.tag, false, static_cast<MmStatus>(12), text);
                  }),
                  row.result);
        // The error text takes part as a pointer: equal bytes mean the record still points at the
        // same buffer, not merely at an equal text.
        EXPECT_EQ(0, std::memcmp(&reply, &copy, sizeof(reply)));
        EXPECT_EQ(sim->requests().size(), before + row.sent);
        EXPECT_STREQ(text, "label refused");
        delete[] reply.head.errorText;  // the caller's to free: nothing was taken from it
    }
    // The accepted row ran first and the refused one sent nothing, so the last request is still
    // the accepted reply.
    ASSERT_EQ(sim->count(MM_CREATE_ICL_LABEL_KXMA_RESP), 1u);
    const auto sent = sim->last().as<MMCreateICLLabelKXMAResp>();
    EXPECT_STREQ(sent.head.requestTag, "ICL");
    EXPECT_EQ(sent.head.success, 0);
    EXPECT_EQ(sent.head.errorCode, 12);
    EXPECT_EQ(sentText, "label refused");
    EXPECT_EQ(sent.values[6], 70);
}

}  // namespace
