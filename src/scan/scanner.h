// The calculation pass over one source file.
#pragma once
#include "common/reader.h"

/// Scans from where src stands to its end: skips comments, hands commands
/// to their recognisers, evaluates every \qov{...} and follows included files.
void qovmain(Reader &src);
