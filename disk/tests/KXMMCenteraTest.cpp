// Centera clusters and their access nodes: the requests as the service receives them, the answers as the
// caller receives them, and the central-server short cut of the two lists.

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "disk/KXMMCentera.h"
#include "disk/tests/DiskRepliesTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using diskreplies::Bytes;
using diskreplies::i32;
using diskreplies::i64;
using diskreplies::valueAt;

// A cluster record zeroed whole, the gaps between its fields included, so that it compares byte for byte.
MMCenteraInfoMsg zeroedCluster() {
    MMCenteraInfoMsg c;
    // The expected bytes are taken from the whole struct with valueAt, padding included, so
    // setting the fields one by one would leave the gaps undefined and the comparison unreliable.
    // The cast to void* tells the compiler that overwriting the object's raw bytes is intended.
    std::memset(static_cast<void*>(&c), 0, sizeof(c));
    return c;
}

// Gives each field a value of its own, so two fields swapped on the way would show up. The id and
// friendly name are parameters because the tests tell records apart by them.
MMCenteraInfoMsg cluster(int32_t id, const char* friendlyName) {
    MMCenteraInfoMsg c = zeroedCluster();
    c.clusterId = id;
    std::strcpy(c.friendlyName, friendlyName);
    std::strcpy(c.clusterName, "cluster-a");
    std::strcpy(c.text3, "third");
    std::strcpy(c.version, "3.1");
    c.spaceMB1 = 500;
    c.spaceMB2 = 120;
    std::strcpy(c.text5, "fifth");
    c.lastValue = 6;
    return c;
}

// The tests use the cluster id 0 for a node that names no cluster; see the update cases below.
MMCenteraAccessNodeInfoMsg node(int32_t id, const char* name, int32_t clusterId) {
    MMCenteraAccessNodeInfoMsg n;
    n.nodeId = id;
    std::strcpy(n.nodeName, name);
    n.clusterId = clusterId;
    return n;
}

// A cluster record that changes one text and marks every other field unchanged.
MMCenteraInfoMsg partial(int32_t id, char (MMCenteraInfoMsg::*field)[512], const std::string& t) {
    // Starting from zeros leaves the other texts empty, and an empty text means unchanged. For
    // partial(3, &MMCenteraInfoMsg::version, "4.0") the record holds clusterId 3, version "4.0",
    // four empty texts and -1 in the three numbers.
    MMCenteraInfoMsg c = zeroedCluster();
    c.clusterId = id;
    // The member pointer selects which 512-byte text is written. strcpy does not check the length,
    // so t may have at most 511 characters before its terminator.
    std::strcpy(c.*field, t.c_str());
    // Zero would be a real value for these numbers, so -1 stands for unchanged.
    c.spaceMB1 = -1;
    c.spaceMB2 = -1;
    c.lastValue = -1;
    return c;
}

// Tests of single operations; CenteraLists below derives from it and adds helpers for the list
// answers.
class CenteraClusters : public KxTest {};

// Every operation's request: its type and size, a stamped header, each field at its offset and nothing
// else; the session lock as the operation's words say.
TEST_F(CenteraClusters, RequestsCarryTheirFields) {
    const MMCenteraInfoMsg full = cluster(4, "friendly");
    // updateCentera takes the id as a separate argument, and that one wins: the record passed in
    // says 4, the call says 9, and 9 must be sent with all other fields as they were.
    MMCenteraInfoMsg sentAs9 = full;
    sentAs9.clusterId = 9;
    // Longer than the 512-byte field, to show that the text is cut and not overrun: of 600
    // characters the first 511 are sent, followed by the terminator.
    const std::string longText(600, 'v');
    MMCenteraAccessNodeInfoMsg n0 = node(1, "node-1", 0), n5 = node(1, "node-1", 5);
    // What updateAccessNode must send for the two nodes above when called with id 8. The node id 1
    // in the record is replaced by 8; cluster 0 goes out as -1, while cluster 5 stays 5.
    MMCenteraAccessNodeInfoMsg n0Sent = node(8, "node-1", -1), n5Sent = node(8, "node-1", 5);
    // The cases run in this order on one object, and each request must carry the sequence number
    // after the previous one. Offsets count from the start of the request, whose header takes the
    // first 32 bytes; bytes not listed must be zero. Argument order and sent order can differ:
    // updateCenteraSpace(3, 100, 500) puts 500 at offset 40 and 100 at 48, and deleteAccessNode(2,
    // 8) puts the node 8 at 32 and the cluster 2 at 36.
    const std::vector<diskreplies::RequestCase<KXMMCentera>> cases = {
        {{kxclaims::op<&KXMMCentera::addCenteraInfo>,
         [&](KXMMCentera& c, auto op) {
             // The add writes the assigned id and name into the record it is given, so it works on
             // a copy and the expected record stays as it was.
             MMCenteraInfoMsg r = full;
             return op(c, r);
         }},
         0x2000026a,
         2624,
         {valueAt(32, full)}},
        {{kxclaims::op<&KXMMCentera::removeCenteraInfo>,
         [](KXMMCentera& c, auto op) { return op(c, 5); }},
         0x2000026c,
         40,
         {i32(32, 5)}},
        {{kxclaims::op<kxclaims::of<int(int, int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>,
         [](KXMMCentera& c, auto op) {
             // This form sends both keys. The next two use the same request type with one key each
             // and send -1 for the other: (4, -1) by cluster and (-1, 7) by mount path.
             MMCenteraInfoMsg r;
             return op(c, 4, 6, r);
         }},
         0x2000026e,
         40,
         {i32(32, 4), i32(36, 6)}},
        {{kxclaims::op<kxclaims::of<int(int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>.which("by cluster"),
         [](KXMMCentera& c, auto op) {
             MMCenteraInfoMsg r;
             return op(c, 4, r);
         }},
         0x2000026e,
         40,
         {i32(32, 4), i32(36, -1)}},
        {{kxclaims::op<&KXMMCentera::getCenteraInfoByMountPath>,
         [](KXMMCentera& c, auto op) {
             MMCenteraInfoMsg r;
             return op(c, 7, r);
         }},
         0x2000026e,
         40,
         {i32(32, -1), i32(36, 7)}},
        {{kxclaims::op<&KXMMCentera::getCenteraList>,
         [](KXMMCentera& c, auto op) {
             // The list request has no fields, so its size is that of the header alone.
             std::list<MMCenteraInfoMsg> l;
             return op(c, l);
         }},
         0x20000270,
         32,
         {}},
        {{kxclaims::op<&KXMMCentera::updateCentera>,
         [&](KXMMCentera& c, auto op) { return op(c, 9, full); }},
         0x20000272,
         2624,
         {valueAt(32, sentAs9)}},
        {{kxclaims::op<&KXMMCentera::updateCenteraSpace>,
         [](KXMMCentera& c, auto op) { return op(c, 3, 100, 500); }},
         0x20000274,
         56,
         {i32(32, 3), i64(40, 500), i64(48, 100)}},
        {{kxclaims::op<&KXMMCentera::setCenteraFreeSpaceMB>,
         [](KXMMCentera& c, auto op) { return op(c, 3, 100); }},
         0x20000274,
         56,
         {i32(32, 3), i64(40, -1), i64(48, 100)}},
        {{kxclaims::op<&KXMMCentera::setCenteraCapacityMB>,
         [](KXMMCentera& c, auto op) { return op(c, 3, 500); }},
         0x20000274,
         56,
         {i32(32, 3), i64(40, 500), i64(48, -1)}},
        {{kxclaims::op<&KXMMCentera::setCenteraFreeSpaceAndCapacityMB>,
         [](KXMMCentera& c, auto op) { return op(c, 3, 100, 500); }},
         0x20000274,
         56,
         {i32(32, 3), i64(40, 500), i64(48, 100)}},
        {{kxclaims::op<&KXMMCentera::setCenteraVersion>,
         [](KXMMCentera& c, auto op) { return op(c, 3, "4.0"); }},
         0x20000272,
         2624,
         {valueAt(32, partial(3, &MMCenteraInfoMsg::version, "4.0"))}},
        {{kxclaims::op<&KXMMCentera::setCenteraVersion>.which("null"),
         [](KXMMCentera& c, auto op) { return op(c, 3, nullptr); }},
         0x20000272,
         2624,
         {valueAt(32, partial(3, &MMCenteraInfoMsg::version, ""))}},
        {{kxclaims::op<&KXMMCentera::setCenteraFriendlyName>.which("long"),
         [&](KXMMCentera& c, auto op) { return op(c, 3, longText.c_str()); }},
         0x20000272,
         2624,
         {valueAt(32, partial(3, &MMCenteraInfoMsg::friendlyName, longText.substr(0, 511)))}},
        {{kxclaims::op<&KXMMCentera::setCenteraClusterName>,
         [](KXMMCentera& c, auto op) { return op(c, 3, "east"); }},
         0x20000272,
         2624,
         {valueAt(32, partial(3, &MMCenteraInfoMsg::clusterName, "east"))}},
        {{kxclaims::op<&KXMMCentera::addAccessNode>,
         [&](KXMMCentera& c, auto op) {
             // Needed as the output argument; the returned id is checked in the answer test below,
             // not here.
             int id = 0;
             return op(c, n5, id);
         }},
         0x20000276,
         1064,
         {valueAt(32, n5)}},
        {{kxclaims::op<kxclaims::of<int(int, int)>(&KXMMCentera::deleteAccessNode)>,
         [](KXMMCentera& c, auto op) { return op(c, 2, 8); }},
         0x20000278,
         40,
         {i32(32, 8), i32(36, 2)}},
        {{kxclaims::op<kxclaims::of<int(int)>(&KXMMCentera::deleteAccessNode)>.which("by node"),
         [](KXMMCentera& c, auto op) { return op(c, 8); }},
         0x20000278,
         40,
         {i32(32, 8), i32(36, -1)}},
        {{kxclaims::op<&KXMMCentera::delteAccessNodesForCentera>,
         [](KXMMCentera& c, auto op) { return op(c, 2); }},
         0x20000278,
         40,
         {i32(32, -1), i32(36, 2)}},
        {{kxclaims::op<&KXMMCentera::getAccessNodeInfo>,
         [](KXMMCentera& c, auto op) {
             // The request is 40 bytes long but has one listed field, so the four bytes from
             // offset 36 must be zero.
             MMCenteraAccessNodeInfoMsg r;
             return op(c, 8, r);
         }},
         0x2000027a,
         40,
         {i32(32, 8)}},
        {{kxclaims::op<kxclaims::of<int(int, std::list<MMCenteraAccessNodeInfoMsg>&)>(&KXMMCentera::getAccessNodeList)>,
         [](KXMMCentera& c, auto op) {
             std::list<MMCenteraAccessNodeInfoMsg> l;
             return op(c, 2, l);
         }},
         0x2000027c,
         40,
         {i32(32, 2)}},
        {{kxclaims::op<kxclaims::of<int(std::list<MMCenteraAccessNodeInfoMsg>&)>(&KXMMCentera::getAccessNodeList)>
              .which("of all"),
         [](KXMMCentera& c, auto op) {
             // The overload without a cluster id sends the same request type as the one above,
             // with -1 in place of the cluster.
             std::list<MMCenteraAccessNodeInfoMsg> l;
             return op(c, l);
         }},
         0x2000027c,
         40,
         {i32(32, -1)}},
        {{kxclaims::op<&KXMMCentera::updateAccessNode>.which("without cluster"),
         [&](KXMMCentera& c, auto op) { return op(c, 8, n0); }},
         0x2000027e,
         1064,
         {valueAt(32, n0Sent)}},
        {{kxclaims::op<&KXMMCentera::updateAccessNode>,
         [&](KXMMCentera& c, auto op) { return op(c, 8, n5); }},
         0x2000027e,
         1064,
         {valueAt(32, n5Sent)}},
    };
    // One object for all cases, since the sequence numbers are compared from one case to the next.
    KXMMCentera api(KXMMPlatform::Client);
    diskreplies::expectRequests(*sim, api, cases);
    // The caller's node record is not changed by the update.
    EXPECT_EQ(n0.nodeId, 1);
    // The request for n0 carried -1 as its cluster, so a 0 here shows that the replacement was
    // made on a copy.
    EXPECT_EQ(n0.clusterId, 0);
}

// The reads and adds hand the answer over before the header is checked: a service error after an answer
// still leaves it with the caller; a failed exchange leaves the caller's record untouched.
TEST_F(CenteraClusters, AnswersAreCopiedBeforeTheHeaderCheck) {
    // The four answers are installed once and serve all three rounds of the loop; only the way
    // each exchange ends is changed per call.
    sim->answer<MMAddCenteraInfoResp>(MM_ADD_CENTERA_INFO_REQ, [](MMAddCenteraInfoResp& r, kxsim::SimDecoder&) {
        // These two fields are what an add returns. The test sets both to values the caller's
        // record does not hold, so a copied answer can be told from an untouched record.
        r.clusterId = 12;
        std::strcpy(r.friendlyName, "assigned-name");
    });
    sim->answer<MMGetCenteraInfoResp>(MM_GET_CENTERA_INFO_REQ, [](MMGetCenteraInfoResp& r, kxsim::SimDecoder&) {
        r.info = cluster(31, "from-service");
    });
    sim->answer<MMAddCenteraAccessNodeResp>(MM_ADD_CENTERA_ACCESS_NODE_REQ,
                                            [](MMAddCenteraAccessNodeResp& r, kxsim::SimDecoder&) { r.nodeId = 77; });
    sim->answer<MMGetCenteraAccessNodeResp>(
        MM_GET_CENTERA_ACCESS_NODE_REQ,
        [](MMGetCenteraAccessNodeResp& r, kxsim::SimDecoder&) { r.node = node(78, "node-78", 31); });

    KXMMCentera api(KXMMPlatform::Client);
    // The three rounds are a good answer, a service error that follows an answer, and a send that
    // fails. The first two must deliver the answer although the second returns -1; the third must
    // not.
    for (const diskreplies::AnswerCase& c : diskreplies::kAnswerCases) {
        SCOPED_TRACE(c.name);
        // Affects the next exchange only, so it is called again before each operation. The
        // qualified name inside is needed because the lambda hides the helper of the same name.
        auto arrange = [&] { diskreplies::arrange(*sim, c); };

        MMCenteraInfoMsg added = cluster(0, "mine");
        arrange();
        EXPECT_EQ(api.addCenteraInfo(added), c.result);
        // Expected are 0, then the service's own code 4040, then MM_ERR_SEND. The later operations
        // check the result alone.
        EXPECT_EQ(lastError(api), c.error);
        EXPECT_EQ(added.clusterId, c.copied ? 12 : 0);
        EXPECT_STREQ(added.friendlyName, c.copied ? "assigned-name" : "mine");
        EXPECT_STREQ(added.clusterName, "cluster-a") << "the rest of the record stays";

        // Starts with id 1 and the name "before", so each field shows which side it came from: 31
        // and "from-service" after a copy, the old values otherwise.
        MMCenteraInfoMsg read = cluster(1, "before");
        arrange();
        EXPECT_EQ(api.getCenteraInfo(31, read), c.result);
        EXPECT_EQ(read.clusterId, c.copied ? 31 : 1);
        EXPECT_STREQ(read.friendlyName, c.copied ? "from-service" : "before");

        // A start value that the service does not answer with: 77 means the id was copied, -5 that
        // the variable was left alone.
        int nodeId = -5;
        arrange();
        // The node is passed as a temporary, so the new id reaches the caller through nodeId and
        // not through the record.
        EXPECT_EQ(api.addAccessNode(node(0, "new", 31), nodeId), c.result);
        EXPECT_EQ(nodeId, c.copied ? 77 : -5);

        MMCenteraAccessNodeInfoMsg readNode = node(2, "before", 1);
        arrange();
        EXPECT_EQ(api.getAccessNodeInfo(78, readNode), c.result);
        EXPECT_EQ(readNode.nodeId, c.copied ? 78 : 2);
        EXPECT_STREQ(readNode.nodeName, c.copied ? "node-78" : "before");
        // The cluster id is part of the copied answer too: 31 replaces the 1 the record started
        // with.
        EXPECT_EQ(readNode.clusterId, c.copied ? 31 : 1);
    }
}

// Adds canned answers for the two list requests, and helpers that reduce a list to its ids so that
// content, order and length are compared in one step.
class CenteraLists : public CenteraClusters {
protected:
    // The service answers both lists with these entries.
    void answerLists(std::vector<MMCenteraInfoMsg> clusters, std::vector<MMCenteraAccessNodeInfoMsg> nodes) {
        // The entries are captured by value because the handler runs after answerLists has
        // returned, when its parameters no longer exist.
        sim->answer<MMGetCenteraListResp>(MM_GET_CENTERA_LIST_REQ,
                                          [clusters](MMGetCenteraListResp& r, kxsim::SimDecoder& d) {
                                              r.clusters.count = static_cast<uint32_t>(clusters.size());
                                              // The decoder provides the storage for the entries
                                              // and hands back where to write them. The count set
                                              // above must match the number asked for here, as
                                              // both describe the same array.
                                              MMCenteraInfoMsg* items = d.array(&r.clusters.items, clusters.size());
                                              std::copy(clusters.begin(), clusters.end(), items);
                                          });
        sim->answer<MMGetCenteraAccessNodeListResp>(
            MM_GET_CENTERA_ACCESS_NODE_LIST_REQ, [nodes](MMGetCenteraAccessNodeListResp& r, kxsim::SimDecoder& d) {
                // Same pattern as for the clusters: count first, then storage from the decoder,
                // then the copy.
                r.nodes.count = static_cast<uint32_t>(nodes.size());
                MMCenteraAccessNodeInfoMsg* items = d.array(&r.nodes.items, nodes.size());
                std::copy(nodes.begin(), nodes.end(), items);
            });
    }
    static std::vector<int32_t> ids(const std::list<MMCenteraInfoMsg>& l) {
        std::vector<int32_t> v;
        for (const auto& e : l) {
            v.push_back(e.clusterId);
        }
        return v;
    }
    // The overload for access nodes reads nodeId; the entry's clusterId is a different number and
    // plays no part in the comparison.
    static std::vector<int32_t> ids(const std::list<MMCenteraAccessNodeInfoMsg>& l) {
        std::vector<int32_t> v;
        for (const auto& e : l) {
            v.push_back(e.nodeId);
        }
        return v;
    }
};

TEST_F(CenteraLists, AnswersAreAppendedBehindTheCallersEntries) {
    // The service's ids start at 11 and 21, apart from the caller's 1 and 2, so the expected
    // sequences show who supplied which entry.
    answerLists({cluster(11, "a"), cluster(12, "b"), cluster(13, "c")}, {node(21, "n1", 5), node(22, "n2", 5)});
    KXMMCentera api(KXMMPlatform::Client);
    std::list<MMCenteraInfoMsg> clusters{cluster(1, "x"), cluster(2, "y")};
    ASSERT_EQ(api.getCenteraList(clusters), 0);
    // The caller's two entries stay in front and the three answered ones follow in the service's
    // order.
    EXPECT_EQ(ids(clusters), (std::vector<int32_t>{1, 2, 11, 12, 13}));
    EXPECT_STREQ(clusters.back().friendlyName, "c");
    // The 500 is set by cluster(), so it shows that the numbers of an entry arrive as well as its
    // texts.
    EXPECT_EQ(clusters.back().spaceMB1, 500);

    std::list<MMCenteraAccessNodeInfoMsg> nodes{node(1, "mine", 5)};
    ASSERT_EQ(api.getAccessNodeList(5, nodes), 0);
    EXPECT_EQ(ids(nodes), (std::vector<int32_t>{1, 21, 22}));
    EXPECT_STREQ(nodes.back().nodeName, "n2");

    // A service error after the answer: the entries are appended all the same.
    sim->replyServiceError(90, "partial");
    // The list still holds the five entries from the first call, and is passed in again without
    // clearing.
    EXPECT_EQ(api.getCenteraList(clusters), -1);
    EXPECT_EQ(lastError(api), 90);
    // Five entries from before plus the three of this answer, although the call returned -1.
    EXPECT_EQ(clusters.size(), 8u);

    // A failed exchange appends nothing.
    sim->failSend(129);
    // Uses the overload without a cluster id, so the failure path of that form is covered as well.
    // The list keeps its three entries: one of the caller's and two from the first answer.
    EXPECT_EQ(api.getAccessNodeList(nodes), -1);
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
    EXPECT_EQ(nodes.size(), 3u);
}

// On the central server the lists ask nothing and append nothing; every other operation still asks.
TEST_F(CenteraLists, CentralServerListsAreEmpty) {
    onCentralServer();
    // The answers are installed although no list request is expected: if a list did ask, the
    // entries 11 or 21 would turn up and fail the checks below.
    answerLists({cluster(11, "a")}, {node(21, "n1", 5)});
    KXMMCentera api(KXMMPlatform::CentralServer);
    std::list<MMCenteraInfoMsg> clusters{cluster(1, "x")};
    std::list<MMCenteraAccessNodeInfoMsg> nodes;
    // Skipping the exchange counts as success, so a caller cannot tell from the result that
    // nothing was asked.
    EXPECT_EQ(api.getCenteraList(clusters), 0);
    EXPECT_EQ(api.getAccessNodeList(5, nodes), 0);
    // The caller's own entry stays; the list is neither cleared nor extended.
    EXPECT_EQ(clusters.size(), 1u);
    EXPECT_TRUE(nodes.empty());
    // Must be checked before the calls below, which do send requests.
    EXPECT_TRUE(sim->requests().empty());

    MMCenteraInfoMsg read;
    // These two calls show that the short cut belongs to the lists and not to the platform as a
    // whole.
    EXPECT_EQ(api.getCenteraInfo(4, read), 0);
    EXPECT_EQ(api.removeCenteraInfo(4), 0);
    ASSERT_EQ(sim->requests().size(), 2u);
    // Both lists stamped their requests before skipping the exchange: the sequence numbers show it.
    EXPECT_EQ(sim->requests()[0].header().sequenceNumber, 2) << "the lists took 0 and 1";
}

}  // namespace
