// The package detection pass: the document must load zembu before its
// expressions mean anything.
#pragma once
#include <string>

#include "common/reader.h"

/// After "\u": reads the rest of "\usepackage" and its braced argument into
/// name (its first characters, which are all that decide). False where the
/// command is not whole.
bool package(Reader &src, std::string &name);
/// Reads until a \usepackage whose argument begins with "zembu"; ends the
/// run when there is none.
void packagepass(Reader &src);
