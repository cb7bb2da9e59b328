// The reservation rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "fuzz/ListReplies/ListReplyRows.h"
#include "reserve/tests/HostileRepliesTest.cpp"
