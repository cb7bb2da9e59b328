// The snapshot rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "fuzz/ListReplies/ListReplyRows.h"
#include "snap/tests/HostileRepliesTest.cpp"
