// The LS-library configuration update against the XML replies a service can hand it (see
// sim/testing/XmlHostileReplies.h), and the request headers of the LS-library messages as fetched.

#include <string>
#include <vector>

#include "libraries/KXMMLibInfo.h"
#include "platform/LSLibraryMessages.h"
#include "sim/testing/Callable.h"
#include "sim/testing/XmlHostileReplies.h"

namespace kxhostile::libconfigrows {

using namespace VazerUvadavi;

std::vector<XmlHostileRow> libConfigXmlRows() {
    const unsigned long replyTag = MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG;
    return {{kxclaims::op<&KXMMlibInfo::updateLibraryConfigurationForLSLibrary>, MM_LS_UPDATE_LIBRARY_CONFIG_TAG,
             replyTag,
             XmlShape(10, 0)
                 .number({replyTag, 3, 3, 0xcdcff2})
                 .text({replyTag, 4, 4, 0xcb7839})
                 .list({replyTag, 5, 5, 0x60396c}, XmlShape(10, 34).number({0x0a000022, 1, 1, 0x1234})),
             [](XmlReceived& got, auto op) {
                 KXMMlibInfo lib(7, KXMMPlatform::Client);
                 std::vector<MMLSDriveMap> maps(2);
                 got.start(lib);
                 int result = 0;
                 got.outcome(lib, op(lib, 31, "config", maps, result), 0, -1);
             }}};
}

}  // namespace kxhostile::libconfigrows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

class LibConfigXmlHostile : public XmlHostileReplies {};

TEST_P(LibConfigXmlHostile, EndsWithADefinedResult) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Rows, LibConfigXmlHostile, xmlHostileCases(kxhostile::libconfigrows::libConfigXmlRows()),
                         xmlHostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class LibConfigXmlAllocationSweep : public XmlAllocationSweep {};

TEST_P(LibConfigXmlAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

INSTANTIATE_TEST_SUITE_P(Rows, LibConfigXmlAllocationSweep,
                         ::testing::ValuesIn(kxhostile::libconfigrows::libConfigXmlRows()),
                         sweepCaseName<kxhostile::XmlHostileRow>);

namespace {

using namespace VazerUvadavi;

class LSRequestHeader : public KxTest {};

// Both LS-library requests fetch their header object creating it, with both flags set, as the header
// class (10, 41) at field 1/1, 0x659fc of the request.
TEST_F(LSRequestHeader, IsFetchedWithBothFlagsAsTheHeaderClass) {
    const struct {
        const char* name;
        unsigned long tag;
        kxcall::Callable<void(KXMMlibInfo&)> call;
    } rows[] = {
        {"property update", LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG,
         [](KXMMlibInfo& lib) { EXPECT_EQ(lib.updateLibraryPropertyForLSLibrary(1, 2, 3, ""), 0); }},
        {"configuration update", MM_LS_UPDATE_LIBRARY_CONFIG_TAG,
         [](KXMMlibInfo& lib) {
             std::vector<MMLSDriveMap> maps;
             int result = 0;
             // No reply is scripted: the request is sent, the answer never comes.
             EXPECT_EQ(lib.updateLibraryConfigurationForLSLibrary(31, "", maps, result), -1);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CNMessageBase::clearTestRecords();
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        row.call(lib);
        const std::vector<CNMessageBase::AccessorCall>& calls = CNMessageBase::accessorCalls();
        ASSERT_FALSE(calls.empty());
        const CNMessageBase::AccessorCall& c = calls.front();
        EXPECT_TRUE(c.create);
        EXPECT_TRUE(c.flag);
        EXPECT_EQ(c.index, 1);
        EXPECT_EQ(c.tag, 1);
        EXPECT_EQ(c.msgTag, row.tag);
        EXPECT_EQ(c.fieldId, 0x659fcu);
        EXPECT_EQ(c.nameSpace, 10);
        EXPECT_EQ(c.messageNumber, 41);
        EXPECT_EQ(sim->last().type, row.tag);
    }
}

}  // namespace

#endif  // KXMM_HOSTILE_ROWS_ONLY
