// The deduplication rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "dedup/tests/HostileRepliesTest.cpp"
#include "fuzz/ListReplies/ListReplyRows.h"
