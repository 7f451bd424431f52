// The formula command \qovf{...}, beside \qov{...}.
#pragma once
#include "common/reader.h"

/// After "\qovf{": evaluates the formula, read to its closing brace.
void qovfcommand(Reader &src);
