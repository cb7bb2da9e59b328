// Allocation failures of the LS-library requests, each allocation failing in turn: the request that
// cannot be built is not sent (-1, the event and error 105), nothing is thrown, and a run the failure
// misses gives what an unfailed run gives.

#include <string>
#include <vector>

#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/XmlRequestRefusal.h"

namespace {

using kxalloc::Attempt;
using kxalloc::FailedAllocation;

class LibraryAllocationFailure : public LibraryTest {};

TEST_F(LibraryAllocationFailure, AConfigurationUpdateThatCannotBeBuiltIsNotSent) {
    onMediaAgent();
    sim->answerXml(VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG, [](const CNMessageBase&) {
        auto* reply = new CNMessageBase(10, 0x99);
        *reply = VazerUvadavi::MMLSUpdateLibraryConfigResp();
        reply->setint64(3, 3, 42, reply->getTagID(), 0xcdcff2);
        return reply;
    });
    kxalloc::runRow(*sim, {kxclaims::op<&KXMMlibInfo::updateLibraryConfigurationForLSLibrary>,
                           FailedAllocation::Throwing, -1, 1, MM_ERR_NO_MEMORY, [this](Attempt& run, auto op) {
                               KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
                               std::vector<VazerUvadavi::MMLSDriveMap> maps(2);
                               maps[1].setstring(1, 1, std::string(40, 'd'), maps[1].getTagID(), 0x1234);
                               int result = -77;
                               // Attached by a first update: what is failed is the update's own work.
                               (void)op(lib, 31, "", maps, result);
                               result = -77;
                               const size_t sentBefore = sim->requests().size();
                               run.arm();
                               run.call(lib, [&] { return op(lib, 31, "config text", maps, result); });
                               run.handed = std::to_string(result) + " sent " +
                                            std::to_string(sim->requests().size() - sentBefore);
                           }});
}

// Both LS-library requests, a field or the request header of which cannot be stored: refused unsent,
// with -1, the event and 105.
TEST_F(LibraryAllocationFailure, LSLibraryRequestsThatCannotBeBuiltAreNotSent) {
    onMediaAgent();
    std::vector<VazerUvadavi::MMLSDriveMap> maps(2);
    maps[1].setstring(1, 1, std::string(40, 'd'), maps[1].getTagID(), 0x1234);
    const std::string text(40, 'c');
    kxrefusal::expectUnbuiltRequestsRefused(*sim, {{kxclaims::op<&KXMMlibInfo::updateLibraryPropertyForLSLibrary>, -1,
                                                    [&](kxrefusal::XmlSenderRun& run, auto op) {
                                                        KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
                                                        run(lib, [&] { return op(lib, 1, 2, 3, text); });
                                                    }},
                                                   {kxclaims::op<&KXMMlibInfo::updateLibraryConfigurationForLSLibrary>,
                                                    -1, [&](kxrefusal::XmlSenderRun& run, auto op) {
                                                        KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
                                                        int result = -77;
                                                        run(lib, [&] { return op(lib, 31, text, maps, result); });
                                                    }}});
}

}  // namespace
