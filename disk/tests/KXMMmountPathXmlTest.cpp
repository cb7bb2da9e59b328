// The mount-path XML requests: field ids as sent, lists handed over, the service's errors logged only,
// the access-client list written through the platform after a successful pull, the pruning initiation
// and the one-way messages.

#include <string>
#include <tuple>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"

namespace {

using mptest::kCodeField;
using mptest::kTextField;
using mptest::MountPathTest;
using namespace VazerUvadavi;

// An answer of this tag carrying an error code and text, and (without an error) a nested list whose
// one field holds `marker`.
CNMessageBase* listAnswer(unsigned long answerTag, unsigned int listField, long long code, const char* text,
                          const char* marker) {
    // The message number is the tag's low 24 bits, while the namespace, 10, is given by itself: a
    // tag of (10 << 24) + 5 gives number 5.
    auto* answer = new CNMessageBase(10, static_cast<int>(answerTag & 0xffffff));
    answer->setint64(1, 2, code, answerTag, kCodeField);
    answer->setstring(3, 3, text, answerTag, kTextField);
    CNMessageBase list(10, 1);
    // The marker is the text the tests search for in the caller's object, to tell that this list
    // arrived there.
    list.setstring(1, 1, marker, list.getTagID(), 0x77);
    // The list is attached whatever the code is. An operation that passed the list on in spite of
    // an error would therefore leave the marker with its caller, which the refusal checks look
    // for.
    answer->setObjectAccessor(&list, 1, 1, answerTag, listField);
    return answer;
}

// Adds to the shared fixture the XML side: handlers registered by request tag, which build the
// answers, and access to the request last sent. A test sets the answers first, runs the operation,
// then reads the request or the log.
class MountPathXml : public MountPathTest {
protected:
    // The three list requests answer with this code.
    void answerLists(long long code, const char* text = "") {
        // The handler builds a new answer for each request it serves. It captures the text as a
        // pointer, so the text has to outlive the handler, as the string literals passed by the
        // tests do. Each of the three lists has its own marker, so an answer that went to the
        // wrong operation would show.
        sim->answerXml(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, [code, text](const CNMessageBase&) {
            return listAnswer(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG, 0xa8b1b9, code, text, "clientA");
        });
        sim->answerXml(GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, [code, text](const CNMessageBase&) {
            return listAnswer(GET_CACHE_MOUNT_PATH_INFO_RESP_TAG, 0x51659c, code, text, "cacheMP");
        });
        sim->answerXml(GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG, [code, text](const CNMessageBase&) {
            return listAnswer(GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG, 0xefdc99, code, text, "distMP");
        });
    }
    // Dereferences the last request's XML without a check, so an XML request must have been sent
    // before. It is called again after each operation because it follows whatever was sent last;
    // the binary notice in OneWayMessages is read with as<>() instead.
    const CNMessageBase& sentXml() const { return *sim->last().xml; }
};

// Each operation gets values that differ from one another, so two arguments sent in each other's
// field would fail the checks. The return value is asserted first, since the checks after it read
// the request that the call sent.
TEST_F(MountPathXml, RequestsCarryTheirFieldIds) {
    answerLists(0);
    KXMMmountPath mp(KXMMPlatform::Client);
    std::string clients;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>, mp,
                       [&](auto op) { return op(mp, clients, "storage1", "zone"); }),
              0);
    EXPECT_EQ(sim->last().type, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG);
    EXPECT_EQ(sentXml().getstring(1, 1, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 0x12d053), "storage1");
    // The two leading numbers differ here, 2 and 5, so they are separate values and not one number
    // repeated, as the line above might suggest.
    EXPECT_EQ(sentXml().getstring(2, 5, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 0x346425), "zone");

    MountPathInfoList cache;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>, mp,
                       [&](auto op) { return op(mp, 11, -12, 13, cache); }),
              0);
    EXPECT_EQ(sim->last().type, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG);
    EXPECT_EQ(sentXml().getint64(1, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 0x5733ad), 11);
    // A negative value shows how the number is widened to 64 bits: a 32-bit -12 widened without
    // its sign would read back as 4294967284.
    EXPECT_EQ(sentXml().getint64(2, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 0x40af70), -12) << "sign-extended";
    EXPECT_EQ(sentXml().getint64(3, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 0x253646), 13);

    MPDistributedStorageList distributed;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>, mp,
                       [&](auto op) { return op(mp, 21, distributed); }),
              0);
    // The field id is the one that carries the cache request's second number; there it is read at
    // 2, here at 1.
    EXPECT_EQ(sentXml().getint64(1, GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG, 0x40af70), 21);
}

// Checks how the operations reach into the answer and not what they return: the message class
// records each accessor call, and every row must leave exactly one, with the values the row
// expects.
TEST_F(MountPathXml, TheAnswersListIsFetchedCreatingItWithBothFlagsAsItsListClass) {
    const struct {
        kxclaims::Label name;
        unsigned long answerTag;
        unsigned int listField;
        // The message number expected of the list object that the accessor creates; together with
        // namespace 10 it names the list's class.
        int listNumber;
        kxcall::Callable<int(KXMMmountPath&)> call;
    } rows[] = {
        {"access clients", GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG, 0xa8b1b9, STORAGE_CLIENT_LIST_NUMBER,
         [](KXMMmountPath& mp) {
             // The output object is dropped when the lambda returns, since this test looks only at
             // the return value and the recorded accessor call.
             std::string clients;
             return mp.getClientsWithDataServerIPAccessToStorage(clients, "s", "");
         }},
        {"cache mount paths", GET_CACHE_MOUNT_PATH_INFO_RESP_TAG, 0x51659c, MOUNT_PATH_INFO_LIST_NUMBER,
         [](KXMMmountPath& mp) {
             MountPathInfoList list;
             return mp.getCacheMountPathInfo(1, 2, 3, list);
         }},
        {"distributed storage", GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG, 0xefdc99,
         MP_DISTRIBUTED_STORAGE_LIST_NUMBER,
         [](KXMMmountPath& mp) {
             MPDistributedStorageList list;
             return mp.getDistributedStorageMountPathInfo(4, list);
         }},
    };
    answerLists(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The records outlast a single call, so they are emptied before each row; otherwise the
        // second row would also find the first one's call and the count of 1 below would fail.
        CNMessageBase::clearTestRecords();
        KXMMmountPath mp(KXMMPlatform::Client);
        ASSERT_EQ(row.call(mp), 0);
        const std::vector<CNMessageBase::AccessorCall>& calls = CNMessageBase::accessorCalls();
        // This must be an assertion that stops the test, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(calls.size(), 1u);
        const CNMessageBase::AccessorCall& c = calls.front();
        EXPECT_TRUE(c.create && c.flag) << "created when missing, with both flags set";
        EXPECT_EQ(std::tie(c.index, c.tag, c.msgTag, c.fieldId, c.nameSpace, c.messageNumber),
                  std::make_tuple(short{1}, short{1}, row.answerTag, row.listField, 10, row.listNumber));
    }
}

// Every operation goes through three rounds: an answer without an error, which replaces the
// caller's content; an answer with code 17, which leaves it and gives -1; and a failed send, which
// gives -1 with a reason of its own.
TEST_F(MountPathXml, ListsAreHandedOverOrLeftWithTheServicesErrorLoggedAndKept) {
    struct Case {
        kxclaims::Label name;
        kxclaims::Called<int(KXMMmountPath&, std::string& got)> operation;  // as declared, for its lock words
        const char* marker;
        const char* function;
        // logged() compares the whole text, so spacing counts: the two spaces before "list" in the
        // distributed-storage line are part of the match.
        const char* serviceLine;
    };
    // Turns a list object into text, so that the same searches for the marker and for "before"
    // work on all three operations.
    auto listText = [](const CNMessageBase& list) {
        std::string text;
        (void)list.serialize(text, false);
        return text;
    };
    const std::vector<Case> cases = {
        {"access clients",
         {kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>,
          [](KXMMmountPath& mp, std::string& got, auto op) { return op(mp, got, "s", ""); }},
         "clientA",
         "getClientsWithDataServerIPAccessToStorage",
         "Failed to get access client list from MM - errorCode[17], errorString[no storage]."},
        {"cache mount paths",
         {kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>,
          [listText](KXMMmountPath& mp, std::string& got, auto op) {
              MountPathInfoList list;
              // Content put in beforehand shows what the operation does to the caller's list: it
              // must be gone after a success and still there after an error.
              list.setstring(1, 1, "before", 1, 1);
              const int r = op(mp, 1, 2, 3, list);
              // Filled after a failure as well, so the checks see the list as the failed call left
              // it. This overwrites the "before" that the loop puts into got; only the
              // access-client operation works on that string directly.
              got = listText(list);
              return r;
          }},
         "cacheMP",
         "getCacheMountPathInfo",
         "Failed to get cache MP list from MM - errorCode[17], errorString[no storage]."},
        {"distributed storage",
         {kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>,
          [listText](KXMMmountPath& mp, std::string& got, auto op) {
              MPDistributedStorageList list;
              list.setstring(1, 1, "before", 1, 1);
              const int r = op(mp, 4, list);
              got = listText(list);
              return r;
          }},
         "distMP",
         "getDistributedStorageMountPathInfo",
         "Failed to get access MP  list from MM - errorCode[17], errorString[no storage]."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMmountPath mp(KXMMPlatform::Client);
        // A code whose low 32 bits are 0 is no error.
        answerLists(1LL << 32);
        std::string got = "before";
        ASSERT_EQ(c.operation(mp, got), 0);
        EXPECT_NE(got.find(c.marker), std::string::npos) << got;
        EXPECT_EQ(got.find("before"), std::string::npos) << got;

        // From here the same requests are answered with an error, though the answer still carries
        // the list and its marker.
        answerLists(17, "no storage");
        got = "before";
        EXPECT_EQ(c.operation(mp, got), -1);
        EXPECT_TRUE(logged(c.function, c.serviceLine));
        EXPECT_NE(got.find("before"), std::string::npos) << "the caller's object is left";
        EXPECT_EQ(got.find(c.marker), std::string::npos);
        // The code and text are read before the next operation runs, as that one fails for another
        // reason and is checked for it.
        std::string told;
        EXPECT_EQ(lastError(mp, &told), 17) << "the service's error is the caller's reason";
        EXPECT_EQ(told, "no storage");

        // With a failed send there is no answer and so no service code to pass on. The failure is
        // not undone by hand, and the next case begins with a call that must succeed, so it may
        // not outlast this operation.
        sim->failSend(129);
        EXPECT_EQ(asWorded(c.operation, mp, [&] { return c.operation(mp, got); }), -1);
        EXPECT_EQ(lastError(mp), MM_ERR_SEND);
    }
    // Lines for a failed send have the form "error[...]", unlike the "errorCode[...],
    // errorString[...]" of a refusal. They can be checked after the loop because the log still
    // holds what every case wrote.
    EXPECT_TRUE(logged("getClientsWithDataServerIPAccessToStorage",
                       "Failed to get access client list from MM - error[Network error with VazerUvadavi]."));
    EXPECT_TRUE(logged("getCacheMountPathInfo",
                       "Failed to get cache MP list from MM - error[Network error with VazerUvadavi]."));
    EXPECT_TRUE(logged("getDistributedStorageMountPathInfo",
                       "Failed to get access MP list from MM - error[Network error with VazerUvadavi]."));
}

// Walks through a successful pull and write, a pull whose write fails, a refused pull and a pull
// that cannot be sent. The last two must not touch the stored list.
TEST_F(MountPathXml, AccessListIsWrittenOnlyAfterASuccessfulPull) {
    constexpr const char* kFunction = "pullAndSaveDataServerIPAccessList";
    answerLists(0);
    KXMMmountPath mp(KXMMPlatform::MediaAgent);
    onMediaAgent();
    ASSERT_EQ(mp.pullAndSaveDataServerIPAccessList("storage9"), 0);
    EXPECT_EQ(sentXml().getstring(1, 1, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 0x12d053), "storage9");
    EXPECT_EQ(sentXml().getstring(2, 5, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 0x346425), "");
    EXPECT_NE(kxProfile().lastAccessClientList.find("clientA"), std::string::npos);
    EXPECT_TRUE(logged(kFunction, "Successfully updated registry with zelvane access client list."));

    // The service still answers with code 0, so the -1 comes from the write alone, and the log
    // names the registry and not the service.
    kxProfile().accessClientListWriteFails = true;
    EXPECT_EQ(mp.pullAndSaveDataServerIPAccessList("storage9"), -1);
    EXPECT_TRUE(logged(kFunction, "Failed to update registry with zelvane access client list."));

    // Writing is made to work again before the failed pulls. Otherwise an unwanted write would
    // fail by itself and the stored text would stay "kept" for the wrong reason.
    kxProfile().accessClientListWriteFails = false;
    kxProfile().lastAccessClientList = "kept";
    answerLists(3, "refused");
    EXPECT_EQ(mp.pullAndSaveDataServerIPAccessList("storage9"), -1);
    sim->failSend(129);
    EXPECT_EQ(mp.pullAndSaveDataServerIPAccessList("storage9"), -1);
    EXPECT_EQ(kxProfile().lastAccessClientList, "kept");
    EXPECT_TRUE(logged(
        kFunction, "Failed to get zelvane access client list from VazerUvadavi service, will retry after 24 hours."));
}

// Unlike the list requests, this one returns 0 even when the answer's code is not 0: the code goes
// to the caller through the last argument, and -1 is left for a request that was not carried out.
TEST_F(MountPathXml, PruningInitiationHandsTheAnswersCodeToTheCaller) {
    InitiatePruningReq request;
    sim->answerXml(request.getTagID(), [](const CNMessageBase&) {
        auto* answer = new CNMessageBase(10, static_cast<int>(INITIATE_PRUNING_RESP_TAG & 0xffffff));
        // The value is 21474836483, whose low 32 bits are 3. The caller's int must come out as 3,
        // with the upper half dropped.
        answer->setint64(1, 1, (5LL << 32) + 3, INITIATE_PRUNING_RESP_TAG, kCodeField);
        return answer;
    });
    KXMMmountPath mp(KXMMPlatform::Client);
    // The request is a local of this test and is sent twice through this pointer, so the operation
    // must not delete it.
    InitiatePruningReq* ptr = &request;
    int code = -1;
    ASSERT_EQ(
        asWorded(kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>, mp, [&](auto op) { return op(mp, ptr, code); }),
        0);
    EXPECT_EQ(code, 3);

    // Set back so that the 3 of the first call cannot remain: after a failed send the caller's
    // code must be exactly what it was before.
    code = -1;
    sim->failSend(129);
    EXPECT_EQ(
        asWorded(kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>, mp, [&](auto op) { return op(mp, ptr, code); }),
        -1);
    EXPECT_EQ(code, -1);
    InitiatePruningReq* none = nullptr;
    EXPECT_EQ(kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>(mp, none, code), -1);
}

TEST_F(MountPathXml, OneWayMessages) {
    KXMMmountPath mp(KXMMPlatform::Client);
    // The status is sent as a yes or no: 5 and -1 both go out as 1, and only 0 goes out as 0.
    for (auto [status, sent] : {std::pair{5, 1}, std::pair{0, 0}, std::pair{-1, 1}}) {
        ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::setControllerStatusForMountPathAndHost>, mp,
                           [&](auto op) { return op(mp, 31, 32, status); }),
                  0);
        const unsigned long tag = MM_SET_CONTROLLER_STATUS_FOR_MOUNT_PATH_AND_HOST_REQ_TAG;
        EXPECT_EQ(sim->last().type, tag);
        EXPECT_EQ(sentXml().getint64(1, tag, 0xa3e999), 31);
        EXPECT_EQ(sentXml().getint64(2, tag, 0xca34e3), 32);
        EXPECT_EQ(sentXml().getint64(3, tag, 0xcdcff2), sent) << status;
    }

    WSPlatformHwInfo info;
    info.setstring(1, 1, "cpu", info.getTagID(), 0x1);
    ASSERT_EQ(
        asWorded(kxclaims::op<&KXMMmountPath::sendScaleOutHwCollectionInfo>, mp, [&](auto op) { return op(mp, info); }),
        0);
    EXPECT_EQ(sentXml().getstring(1, 1, info.getTagID(), 0x1), "cpu");

    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::sendKXMAMagneticUpdatesForMountPath>, mp,
                       [&](auto op) { return op(mp, 44); }),
              0);
    EXPECT_EQ(sim->last().type, MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP);
    // This notice is a binary message and not XML, so it is read as its struct. The header's magic
    // and the reserved field are checked too, since the receiver gets them along with the id.
    const auto notice = sim->last().as<MMSendKXMAMagenticUpdateForMP>();
    EXPECT_EQ(notice.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(notice.mountPathId, 44);
    EXPECT_EQ(notice.reserved3, 0);

    // The connection is broken and a new attach refused together, so that the send cannot be
    // rescued by attaching again.
    sim->breakConnection();
    sim->refuseAttach(2);
    EXPECT_EQ(kxclaims::op<&KXMMmountPath::sendKXMAMagneticUpdatesForMountPath>(mp, 44), -1);
    // The leading space belongs to the logged text, which is compared whole.
    EXPECT_TRUE(logged("sendKXMAMagneticUpdatesForMountPath",
                       " Sending message MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP to MM failed."));
    // Although no answer is awaited, a send that fails still reaches the caller as -1 with a
    // reason.
    sim->failSend(129);
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmountPath::setControllerStatusForMountPathAndHost>, mp,
                       [&](auto op) { return op(mp, 1, 2, 3); }),
              -1);
    EXPECT_EQ(lastError(mp), MM_ERR_SEND);
}

}  // namespace
