// The package detection pass: the document must load zembu before its
// expressions mean anything.
#pragma once

#include "common/reader.h"

/// After "\u" or "\R" (first): reads the rest of "\usepackage" or
/// "\RequirePackage" and its list of packages, as LaTeX does; true where
/// zembu is one of its names, wherever it stands in the list.
bool loadspackage(Reader &src, int first);
/// Reads until a \usepackage or \RequirePackage that loads zembu; ends the
/// run when there is none.
void packagepass(Reader &src);
