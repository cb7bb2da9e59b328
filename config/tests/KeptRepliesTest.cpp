// The replies the configuration class leaves with its caller go back exactly once, whatever the
// session's last error has become since (see sim/testing/KeptReplies.h).

#include "config/KXMMConfig.h"
#include "sim/testing/KeptReplies.h"

namespace {

// Handed to each row as its factory, so a case can make a configuration object of its own instead
// of sharing one.
std::unique_ptr<KXMMconfig> newConfig() { return std::make_unique<KXMMconfig>(KXMMPlatform::Client); }

// Each row ties a request type to the call that leaves its reply with the caller and to the call
// that gives that reply back. The two must match, as the reply goes back through the row's own
// release function.
std::vector<kxkept::KeptRow> configRows() {
    using namespace kxkept;
    return {
        keptRow<KXMMconfig, MMGetInfoForLDConfig70Resp>(
            "getInfoForLDConfig", MM_GET_INFO_FOR_LD_CONFIG_REQ, newConfig,
            [](KXMMconfig& c, MMGetInfoForLDConfig70Resp& r) {
                return c.getInfoForLDConfig({"ma1", "ma2"}, 3, r);
            },
            [](KXMMconfig& c, MMGetInfoForLDConfig70Resp& r) { c.freeMMGetInfoForLDConfig70Resp(r); }),
        keptRow<KXMMconfig, MMConfigGetDiskArrayVendorInfoResp>(
            "getDiskArrayVendorInfo", MM_GET_DISK_ARRAY_VENDOR_INFO_REQ, newConfig,
            [](KXMMconfig& c, MMConfigGetDiskArrayVendorInfoResp& r) { return c.getDiskArrayVendorInfo(r); },
            [](KXMMconfig& c, MMConfigGetDiskArrayVendorInfoResp& r) { c.freeMMGetDiskArrayVendorInfo(r); },
            [](MMConfigGetDiskArrayVendorInfoResp& r, kxsim::SimDecoder& d) {
                // The count has to agree with the two elements allocated below. Only the second
                // element gets a text, so a release that looked at the first alone would miss it.
                r.vendors.count = 2;
                MMDiskArrayVendorInfo* vendors = d.array(&r.vendors.items, 2);
                d.text(&vendors[1].extraData, "vendor data");
            }),
    };
}

}  // namespace

TEST_P(KeptReplies, GoBackOnceWhateverTheLastError) { runCase(); }
TEST_P(KeptReplies, AFailedKeepLeavesNothingToGiveBack) { runFailedKeep(); }

// Both tests above run over the cases made from these rows.
INSTANTIATE_TEST_SUITE_P(Config, KeptReplies, keptCases(configRows()), keptCaseName);
