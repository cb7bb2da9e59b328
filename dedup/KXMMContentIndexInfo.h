#pragma once
// Content-index pruning: reports of pruned content-index files and content-indexing prune requests.
// The object keeps nothing between calls.

#include <vector>

#include "dedup/MMContentIndexRecords.h"
#include "session/KXMMbase.h"

class KXMMContentIndexInfo : public KXMMbase {
public:
    explicit KXMMContentIndexInfo(MLMMessageInstance* session);
    explicit KXMMContentIndexInfo(int platformType);

    // Reports the pruned files in mode 0 or 1. An empty list is 0 with nothing sent; another mode is
    // refused (-1 and 655, nothing sent).
    // Takes the session lock.
    int pruneCIDocsResp(const std::vector<MMPrunedCIFileInfo>& files, int mode);
    // Sends both lists one-way; two empty lists are 0 with nothing sent.
    // Takes the session lock.
    int submitContentIndexingPruneRequest(std::vector<_PruneElem> first, std::vector<_PruneElem> second);
};
