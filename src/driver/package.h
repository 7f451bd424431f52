// The package detection pass: the document must load zembu before its
// expressions mean anything.
#pragma once
#include <string>

#include "common/reader.h"

/// After "\u": reads the rest of "\usepackage" and its braced argument into
/// umname. Returns 1 for a whole command, 0 otherwise.
int package(Reader &src);
/// Reads until a \usepackage whose argument begins with "zembu"; ends the
/// run with status 4 when there is none, and with status 2 when the file
/// (named name) cannot be read to its end.
void packagepass(Reader &src, const std::string &name);
