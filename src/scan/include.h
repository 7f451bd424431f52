// \include, \includeonly and \input.
#pragma once
#include "common/reader.h"

constexpr int includeaccepted = 1;
constexpr int includeonlyread = 3;
constexpr int inputread = 4;

/// After "\i": recognises the three commands. 1 for an \include to follow,
/// 4 for an \input, 3 for an \includeonly, 0 otherwise.
int texinclude(Reader &src);
/// Opens the file that texinclude named and scans it to its end.
void followinclude(int kind);
