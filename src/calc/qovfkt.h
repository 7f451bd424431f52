// The expression evaluator: one \qov argument against the register bank.
#pragma once
#include <string>
#include <string_view>

#include "calc/result.h"

/// Evaluates text[0..len) and returns the register to show, noresult or
/// nooutput. Sets operation and pointposition. An expression that cannot be
/// evaluated ends the run with status 3.
int qovfkt(const char *text, int len);

/// Ends the run with "\n> Error: WHAT in expression N" and the tail, for the
/// expression argcount: to the log, then to the console, then status 3.
/// plain says the same in a writer's words, on standard error.
[[noreturn]] void qovfail(const char *what, std::string_view tail, const std::string &plain);
