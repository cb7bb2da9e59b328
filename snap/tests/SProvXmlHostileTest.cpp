// The storage-provisioning operations against the XML replies a service can hand them (see
// sim/testing/XmlHostileReplies.h). They return 1 for success and 0 for failure.

#include <string>
#include <vector>

#include "sim/testing/XmlHostileReplies.h"
#include "snap/KXMMSProvAPI.h"

namespace kxhostile::sprovrows {

using namespace StorageProvisioning;

// A provisioning record as the service answers it: its request (job and client), status, error and
// lists of array families and LUNs.
XmlShape infoShape() {
    const XmlShape job = XmlShape(SPROV_NAMESPACE, SPROV_JOB_INFO_CLASS).number(SPROV_JOB_ID).number(SPROV_JOB_FLAGS);
    const XmlShape client = XmlShape(ENTITY_NAMESPACE, CLIENT_ENTITY_CLASS).number(App::CLIENT_ENTITY_ID);
    const XmlShape request = XmlShape(SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS)
                                 .nested(SPROV_REQUEST_JOB, job)
                                 .nested(SPROV_REQUEST_CLIENT, client)
                                 .number(SPROV_REQUEST_OP_TYPE);
    return XmlShape(SPROV_NAMESPACE, SPROV_INFO_CLASS)
        .nested(SPROV_INFO_REQUEST, request)
        .number(SPROV_INFO_STATUS)
        .number(SPROV_INFO_ERROR_CODE)
        .text(SPROV_INFO_ERROR_TEXT)
        .list(SPROV_INFO_ARRAY_FAMILIES, XmlShape(SPROV_NAMESPACE, 24))
        .list(SPROV_INFO_LUNS, XmlShape(SPROV_NAMESPACE, 23).number(SPROV_LUN_ID));
}

// The caller's record: one LUN and one array family, so that every operation sends it.
MMSProvInfo callersRecord() {
    MMSProvInfo info;
    std::vector<CNMessageBase> luns(1, MMSProvLUNInfo());
    const XmlField& l = SPROV_INFO_LUNS;
    info.setlistobject(l.index, l.tag, &luns, l.msgTag, l.fieldId);
    std::vector<CNMessageBase> families(1, MMSProvArrayFamilyInfo());
    const XmlField& a = SPROV_INFO_ARRAY_FAMILIES;
    info.setlistobject(a.index, a.tag, &families, a.msgTag, a.fieldId);
    return info;
}

// A row for an operation on the caller's record, answered with the record at `replyField`.
template <auto Operation>
XmlHostileRow recordRow(kxclaims::Op<Operation> operation, unsigned long requestTag, unsigned long replyTag,
                        const XmlField& replyField) {
    return {operation, requestTag, replyTag, XmlShape(SPROV_NAMESPACE, 0).nested(replyField, infoShape()),
            [operation](XmlReceived& got) {
                KXMMSProvAPI api(KXMMPlatform::Client);
                MMSProvInfo info = callersRecord();
                got.start(api);
                got.outcome(api, operation(api, info), 1, 0);
            }};
}

XmlHostileRow manageHostRow() {
    const XmlShape host =
        XmlShape(SPROV_NAMESPACE, SPROV_HOST_INFO_CLASS)
            .nested(SPROV_HOST_CLIENT, XmlShape(ENTITY_NAMESPACE, CLIENT_ENTITY_CLASS).number(App::CLIENT_ENTITY_ID))
            .nested(SPROV_HOST_USER, XmlShape(ENTITY_NAMESPACE, USER_ENTITY_CLASS).number(App::USER_ENTITY_ID))
            .nested(SPROV_HOST_GROUP,
                    XmlShape(ENTITY_NAMESPACE, USER_GROUP_ENTITY_CLASS).number(App::USER_GROUP_ENTITY_ID));
    return {kxclaims::op<&KXMMSProvAPI::manageHost>, MMSPROV_MANAGE_HOST_REQ_TAG, MMSPROV_MANAGE_HOST_RESP_TAG,
            XmlShape(SPROV_NAMESPACE, 0).nested(SPROV_MANAGE_HOST_RESP_HOST, host), [](XmlReceived& got, auto op) {
                KXMMSProvAPI api(KXMMPlatform::Client);
                got.start(api);
                MMSProvHostInfo callers;
                got.outcome(api, op(api, callers, 1), 1, 0);
            }};
}

// One row for every XML operation of the class.
std::vector<XmlHostileRow> sprovXmlRows() {
    std::vector<XmlHostileRow> rows = {
        recordRow(kxclaims::op<&KXMMSProvAPI::getSProvInfo>, MMSPROV_GET_INFO_REQ_TAG, MMSPROV_GET_INFO_RESP_TAG,
                  SPROV_GET_INFO_RESP_INFO),
        recordRow(kxclaims::op<&KXMMSProvAPI::updateSProvInfo>, MMSPROV_UPDATE_INFO_REQ_TAG,
                  MMSPROV_UPDATE_INFO_RESP_TAG, SPROV_UPDATE_INFO_RESP_INFO),
        manageHostRow(),
    };
    // The LUN operations share one request and its answer.
    const auto lunRows = [&rows](auto... operations) {
        (rows.push_back(recordRow(operations, MMSPROV_MANAGE_LUN_REQ_TAG, MMSPROV_MANAGE_LUN_RESP_TAG,
                                  SPROV_MANAGE_LUN_RESP_INFO)),
         ...);
    };
    lunRows(kxclaims::op<&KXMMSProvAPI::createLUN>, kxclaims::op<&KXMMSProvAPI::deleteLUN>,
            kxclaims::op<&KXMMSProvAPI::mapLUN>, kxclaims::op<&KXMMSProvAPI::unmapLUN>,
            kxclaims::op<&KXMMSProvAPI::resizeLUN>, kxclaims::op<&KXMMSProvAPI::resolveLunsToUsers>);
    return rows;
}

}  // namespace kxhostile::sprovrows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

class SProvXmlHostile : public XmlHostileReplies {};

TEST_P(SProvXmlHostile, EndsWithADefinedResult) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Rows, SProvXmlHostile, xmlHostileCases(kxhostile::sprovrows::sprovXmlRows()),
                         xmlHostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class SProvXmlAllocationSweep : public XmlAllocationSweep {};

TEST_P(SProvXmlAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

INSTANTIATE_TEST_SUITE_P(Rows, SProvXmlAllocationSweep, ::testing::ValuesIn(kxhostile::sprovrows::sprovXmlRows()),
                         sweepCaseName<kxhostile::XmlHostileRow>);

namespace {

using namespace StorageProvisioning;

class SProvUpdateReply : public KxTest {};

// A reply that carries no record is no answer: the caller's record stays as sent, the class's code is
// that of a missing reply, and the call fails.
TEST_F(SProvUpdateReply, WithoutItsRecordAnswersNothing) {
    sim->answerXml(MMSPROV_UPDATE_INFO_REQ_TAG, [](const CNMessageBase&) { return new MMSProvUpdateInfoResp; });
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvInfo info = kxhostile::sprovrows::callersRecord();
    EXPECT_EQ(api.updateSProvInfo(info), 0);
    std::string text;
    EXPECT_EQ(api.getErrCodeAndString(text), -1);
    std::string luns;
    EXPECT_EQ(getSProvInfoStr(info, luns), " [L-1: 0]") << "the caller's record is kept";
    EXPECT_EQ(sim->last().type, MMSPROV_UPDATE_INFO_REQ_TAG);
}

}  // namespace

#endif  // KXMM_HOSTILE_ROWS_ONLY
