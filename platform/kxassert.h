#pragma once
// The platform's assertion report: a failed condition is written to the log as an error line naming
// the expression, the source file, the function and the line. It never stops the process; the caller
// goes on with its own handling of the case.

// Reports `expression` as failed unless `condition` holds. Returns the condition.
bool kxassert(bool condition, const char* expression, const char* file, const char* function, int line);
