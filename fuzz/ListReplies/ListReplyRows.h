#pragma once
// The hostile-reply tables whose rows the list-reply fuzz target runs, in the order of its row index.
// Each table is compiled in a translation unit of its own (fuzz/ListReplies/Rows*.cpp): together, with
// the fuzzer's instrumentation and both sanitizers, they were too large for one.

#include <vector>

#include "sim/testing/HostileReplies.h"

namespace kxhostile {
std::vector<HostileRow> configRows();
std::vector<HostileRow> drivesRows();
std::vector<HostileRow> mediaRows();
std::vector<HostileRow> chunkHandlerRows();
std::vector<HostileRow> libraryRows();
std::vector<HostileRow> devicesRows();
namespace reserverows {
std::vector<HostileRow> reserveRows();
}
namespace mountpathrows {
std::vector<HostileRow> mountPathRows();
}
namespace diskreplyrows {
std::vector<HostileRow> diskRepliesRows();
}
namespace deduprows {
std::vector<HostileRow> dedupRows();
}
namespace snaprows {
std::vector<HostileRow> snapRows();
}
}  // namespace kxhostile
