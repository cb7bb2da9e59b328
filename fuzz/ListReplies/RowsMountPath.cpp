// The mount-path rows of the list-reply fuzz target.

#define KXMM_HOSTILE_ROWS_ONLY

#include "disk/tests/MountPathHostileRepliesTest.cpp"
#include "fuzz/ListReplies/ListReplyRows.h"
