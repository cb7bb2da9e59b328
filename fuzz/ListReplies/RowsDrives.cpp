// The drive rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "drives/tests/HostileRepliesTest.cpp"
#include "fuzz/ListReplies/ListReplyRows.h"
