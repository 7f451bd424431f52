// The exit statuses of a run, and what each means to a person who reads
// them in --help, the README or the man page.
#pragma once
#include <string_view>

enum class Status {
  success,
  failed,     // everything written, but a value failed (or warnings, under -W)
  usage,      // the command line: no file name, an unknown option
  file,       // a file that cannot be opened, read or written
  expression, // an expression that cannot be evaluated
  document,   // the document cannot be read as zembu reads it
};

/// The process's exit status: a usage error and a file error are both 2.
constexpr int exitcode(Status s) {
  switch (s) {
  case Status::success: return 0;
  case Status::failed: return 1;
  case Status::usage:
  case Status::file: return 2;
  case Status::expression: return 3;
  case Status::document: return 4;
  }
  return 2;
}

/// What each exit code means, from 0 on: the one text that --help shows
/// and that the README and the man page must repeat.
inline constexpr std::string_view statusmeaning[] = {
    "success",
    "finished and wrote everything, but a formula or an expression failed, or warnings were given "
    "under -W",
    "no file name, an unknown option, a file name too long, a file that cannot be opened, read or "
    "written, a file that includes itself or the run's own log or output file, files nested too deep, "
    "memory exhausted",
    "an expression that cannot be evaluated",
    "the document does not load the package, a verbatim environment is not closed, tabularx nested "
    "too deep",
};
