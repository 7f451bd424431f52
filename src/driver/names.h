// The three file names of a run, derived from the command-line argument.
#pragma once
#include <string>

enum class Namestatus {
  ok,          // a name without an extension: ".tex" appended
  okext,       // a name with the extension tex
  otherext,    // another extension: a warning, and the name is used unchanged
  toolongext,  // more than 259 characters with an extension
  toolong,     // more than 255 characters without one
};

struct Names {
  std::string source, log, output;
};

/// A name carries an extension when exactly three characters follow a dot.
Namestatus derivenames(const std::string &arg, Names &out);

/// The job name that LaTeX gives a document whose output file this is: its
/// name without folder and extension (paper for sub/paper.qov).
std::string jobname(const std::string &output);
