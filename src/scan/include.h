// \include, \includeonly and \input.
#pragma once
#include <string>

#include "common/reader.h"

constexpr int includeaccepted = 1;
constexpr int includeleftout = 2;
constexpr int includeonlyread = 3;
constexpr int inputread = 4;

/// After "\i": recognises the three commands. 1 for an \include to follow,
/// 2 for one that the \includeonly list leaves out (read for its registers
/// alone), 4 for an \input, with the name as written in name; 3 for an
/// \includeonly, 0 otherwise. Names are held whole, never cut, so that no
/// other file is opened in their place.
int texinclude(Reader &src, std::string &name);
