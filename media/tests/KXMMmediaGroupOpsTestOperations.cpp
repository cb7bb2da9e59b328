// What every changing operation of the two group classes sends, and how each reports a service
// error and a failed send.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "media/KXMMmediaGroupOps.h"
#include "media/KXMMspareGroup.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

template <class Api>
struct Operation {
    const char* name;
    kxclaims::Called<int(Api&)> operation;  // as declared, for its lock words
    unsigned long type;
    kxcall::Callable<void(const kxsim::SimRequest&)> check;
};

class GroupOperations : public KxTest {
protected:
    // Runs each operation on a fresh object of the group `groupId`: once answered, once refused by the
    // service, once with a failed send.
    template <class Api>
    void run(const std::vector<Operation<Api>>& operations, int groupId) {
        for (const Operation<Api>& op : operations) {
            SCOPED_TRACE(op.name);
            sim->clearRecords();
            Api group(groupId, KXMMPlatform::Client);
            kxclaims::CallUnderWords asWorded(op.operation, group, sim.get());
            EXPECT_EQ(asWorded([&] { return op.operation(group); }), 0);
            ASSERT_EQ(sim->requests().size(), 1u);
            EXPECT_EQ(sim->last().type, op.type);
            EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
            op.check(sim->last());
            EXPECT_EQ(lastError(group), 0);

            sim->replyServiceError(600, "refused");
            EXPECT_EQ(op.operation(group), -1);
            EXPECT_EQ(lastError(group), 600);

            sim->failSend(129);
            EXPECT_EQ(op.operation(group), -1);
            EXPECT_EQ(lastError(group), MM_ERR_SEND);
        }
    }
};

TEST_F(GroupOperations, ScratchGroup) {
    sim->inspect<MMCreateSpareGrpReq>(MM_CREATE_SPARE_GRP_REQ, [](const MMCreateSpareGrpReq& q, kxsim::SimRequest& r) {
        r.texts["name"] = q.groupName ? q.groupName : "<null>";
    });
    sim->inspect<MMRenameSpareGrpReq>(MM_RENAME_SPARE_GRP_REQ, [](const MMRenameSpareGrpReq& q, kxsim::SimRequest& r) {
        r.texts["name"] = q.newName ? q.newName : "<null>";
    });
    KxMedGrpSpare spare;
    std::memset(&spare, 0x5a, sizeof(spare));
    std::strcpy(spare.groupName, "New scratch");
    spare.value1 = 21;
    spare.value2 = 22;

    const std::vector<Operation<KXMMspareGroup>> operations = {
        {"createSpareGroup",
         {kxclaims::op<&KXMMspareGroup::createSpareGroup>,
          [&](KXMMspareGroup& g, auto op) {
              int id = 0;
              return op(g, spare, id);
          }},
         MM_CREATE_SPARE_GRP_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMCreateSpareGrpReq>();
             EXPECT_EQ(q.one, 1);
             EXPECT_EQ(q.value1, 21);
             EXPECT_EQ(q.value2, 22);
             EXPECT_EQ(r.texts.at("name"), "New scratch");
         }},
        {"renameSpareGroup",
         {kxclaims::op<&KXMMspareGroup::renameSpareGroup>, [](KXMMspareGroup& g, auto op) { return op(g, "Other"); }},
         MM_RENAME_SPARE_GRP_REQ,
         [](const kxsim::SimRequest& r) {
             EXPECT_EQ(r.as<MMRenameSpareGrpReq>().groupId, 8);
             EXPECT_EQ(r.texts.at("name"), "Other");
         }},
        {"deleteSpareGroup",
         {kxclaims::op<&KXMMspareGroup::deleteSpareGroup>, [](KXMMspareGroup& g, auto op) { return op(g, 30, true); }},
         MM_DELETE_SPARE_GROUP_REQ,
         [](const kxsim::SimRequest& r) {
             EXPECT_EQ(r.as<MMDeleteSpareGroupReq>().groupId, 30);
             EXPECT_EQ(r.as<MMDeleteSpareGroupReq>().flag, 1u);
         }},
        {"deleteSpareGroup false",
         {kxclaims::op<&KXMMspareGroup::deleteSpareGroup>, [](KXMMspareGroup& g, auto op) { return op(g, 31, false); }},
         MM_DELETE_SPARE_GROUP_REQ,
         [](const kxsim::SimRequest& r) {
             EXPECT_EQ(r.as<MMDeleteSpareGroupReq>().groupId, 31);
             EXPECT_EQ(r.as<MMDeleteSpareGroupReq>().flag, 0u);
         }},
        {"moveBetweenSpares",
         {kxclaims::op<&KXMMspareGroup::moveBetweenSpares>, [](KXMMspareGroup& g, auto op) { return op(g, 9, 6); }},
         MM_MOVE_BETWEEN_SPARES_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMMoveBetweenSparesReq>();
             EXPECT_EQ(q.fromGroupId, 8);
             EXPECT_EQ(q.toGroupId, 9);
             EXPECT_EQ(q.value, 6);
         }},
        {"setLowWaterMark",
         {kxclaims::op<&KXMMspareGroup::setLowWaterMark>, [](KXMMspareGroup& g, auto op) { return op(g, 12); }},
         MM_SET_LOW_WATER_MARK_ON_SPARE_REQ,
         [](const kxsim::SimRequest& r) {
             EXPECT_EQ(r.as<MMSetLowWaterMarkOnSpareReq>().groupId, 8);
             EXPECT_EQ(r.as<MMSetLowWaterMarkOnSpareReq>().lowWaterMark, 12);
         }},
    };
    run(operations, 8);
}

TEST_F(GroupOperations, MediaGroup) {
    const std::vector<Operation<KXMMmediaGroupOps>> operations = {
        {"markActiveMediaFull",
         {kxclaims::op<&KXMMmediaGroupOps::markActiveMediaFull>,
          [](KXMMmediaGroupOps& g, auto op) { return op(g, 5, 6); }},
         MM_MARK_ACTIVE_MEDIA_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMMarkActiveMediaReq>();
             EXPECT_EQ(q.mediaGroupId, 12);
             EXPECT_EQ(q.status, 2);
             EXPECT_EQ(q.attribute, 5);
             EXPECT_EQ(q.attributeValue, 6);
         }},
        {"migrateMediaGroup",
         {kxclaims::op<&KXMMmediaGroupOps::migrateMediaGroup>,
          [](KXMMmediaGroupOps& g, auto op) { return op(g, 7, 8, 9, true); }},
         MM_MIGRATE_MEDIA_GROUP_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMmigrateMediaGroupReq>();
             const int sent[] = {q.zero1, q.zero2, q.zero3, q.value1, q.value2, q.value3, q.mediaGroupId, q.flag};
             const int expected[] = {0, 0, 0, 7, 8, 9, 12, 1};
             EXPECT_TRUE(std::equal(std::begin(sent), std::end(sent), std::begin(expected)));
         }},
        {"migrateMediaGroup false",
         {kxclaims::op<&KXMMmediaGroupOps::migrateMediaGroup>,
          [](KXMMmediaGroupOps& g, auto op) { return op(g, 1, 2, 3, false); }},
         MM_MIGRATE_MEDIA_GROUP_REQ,
         [](const kxsim::SimRequest& r) { EXPECT_EQ(r.as<MMmigrateMediaGroupReq>().flag, 0); }},
        {"updateDataTransferInfo",
         {kxclaims::op<&KXMMmediaGroupOps::updateDataTransferInfo>,
          [](KXMMmediaGroupOps& g, auto op) { return op(g, 4096, 3); }},
         MM_MEDGRP_DATA_TRANSFERRED_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMMedgrpDataTransferredReq>();
             EXPECT_EQ(q.objectId, 12);
             EXPECT_EQ(q.bytesTransferred, 4096);
             EXPECT_EQ(q.value1, 3);
             EXPECT_EQ(q.value2, 0);
         }},
        {"setClientToken",
         {kxclaims::op<&KXMMmediaGroupOps::setClientToken>,
          [](KXMMmediaGroupOps& g, auto op) { return op(g, 1, 0x100000002LL, 3, 4, 5); }},
         MM_SET_CLIENT_TOKEN_REQ,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMSetClientTokenReq>();
             EXPECT_EQ(q.value1, 1);
             EXPECT_EQ(q.value2, 0x100000002LL);
             EXPECT_EQ(q.value3, 3);
             EXPECT_EQ(q.value4, 4);
             EXPECT_EQ(q.value5, 5);
             EXPECT_EQ(q.zero1 | q.zero2, 0);
             EXPECT_EQ(q.zero3 | q.zero4, 0);
         }},
    };
    run(operations, 12);
}

}  // namespace
