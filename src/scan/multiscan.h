// The tabularx controller. tabularx typesets its body several times, so
// the body of every tabularx environment is read three times, each time
// from the same registers and expression counter.
#pragma once
#include "common/reader.h"

constexpr size_t tabularxdepth = 8; // deepest nesting of tabularx environments

/// Step 'b' at a \begin, 'e' at an \end, with the name in umname.
void multiscan(char step, Reader &src);
