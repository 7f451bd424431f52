// The tabularx controller. tabularx typesets its body several times, so
// the body of every tabularx environment is read three times, each time
// from the same registers and expression counter.
#pragma once
#include <string_view>

#include "common/reader.h"

constexpr size_t tabularxdepth = 8; // deepest nesting of tabularx environments

enum class Step { begin, end };
/// Acts on the begin or the end of an environment of the name given.
void multiscan(Step step, std::string_view name, Reader &src);
