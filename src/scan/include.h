// \include, \includeonly and \input.
#pragma once
#include <string>

#include "common/reader.h"

enum class Included {
  none,        // no command of the family, or one that is not whole
  accepted,    // an \include to follow
  leftout,     // an \include that the \includeonly list leaves out: read for its registers alone
  includeonly, // an \includeonly, its list now in force
  input,       // an \input to follow
};

/// After "\i": recognises the three commands, with the name of an \include
/// or \input as written in name. Names are held whole, never cut, so that
/// no other file is opened in their place.
Included texinclude(Reader &src, std::string &name);
