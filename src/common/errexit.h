// Ending the run. Every failure ends in fatal(), which tells the message on
// standard error and the console (and the log), keeps what the log and the
// output file hold, waits for a key where the status asks for it, and exits.
#pragma once
#include <string_view>

#include "common/state.h"
#include "common/status.h"

/// The usage line, for standard error and --help.
inline constexpr std::string_view usageline = "Usage: zembu [-W] [-q] [--] texfile\n";

/// Writes msg as an error about the place where, tolog to the log (where it
/// is not empty) and tocons to the console (the usage line to standard
/// error for a usage error), then ends the run with status.
[[noreturn]] void fatal(Status status, const Place &where, std::string_view msg, std::string_view tocons,
                        std::string_view tolog = {});
/// Flushes and closes the log and the output file, waits for one character
/// from standard input after an error (not after success, failed values or
/// a usage error), and exits.
[[noreturn]] void exitrun(Status status);

struct Reader;
/// Ends the run when a source file cannot be read to its end: a scan cut
/// short by a read error must not pass for a whole one.
[[noreturn]] void readfailed(const Reader &src);
/// Ends the run at a failed write of the log or the output file; the exit
/// tells it on the console.
[[noreturn]] void writefailed();
/// Ends the run when memory is gone: says so, and flushes the log and the
/// output file, without asking for memory itself.
[[noreturn]] void outofmemory();

/// Tests replace the exit with their own handler (which must not return).
using Exithook = void (*)(int status);
extern Exithook exithook;
