// The calculation pass over one source file.
#pragma once
#include <cstddef>
#include <string>

#include "common/reader.h"

/// Included files nest at most this deep below the main file; TeX itself
/// stops at 15. Each level keeps its file open with a buffer, and without a
/// limit a long chain of files ran out of stack.
constexpr size_t includedepth = 64;
/// The read buffer of an included file: smaller than the main file's, so
/// that a chain of files as deep as allowed stays within a few megabytes.
constexpr size_t includebufsize = 16 * 1024;

/// Scans from where src stands to its end: skips comments, hands commands
/// to their recognisers, evaluates every \qov{...} and follows included files.
void qovmain(Reader &src);
