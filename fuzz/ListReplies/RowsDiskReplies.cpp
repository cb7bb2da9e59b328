// The disk reply rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "disk/tests/DiskRepliesHostileRepliesTest.cpp"
#include "fuzz/ListReplies/ListReplyRows.h"
