// Ending the run. A run that fails ends in fatal(), which writes the message,
// keeps what the log and the output file hold, waits for a key and exits.
#pragma once
#include <string>
#include <string_view>

/// Writes tolog to the log (when it is not empty) and tocons to the console,
/// then ends the run with errexit(status).
[[noreturn]] void fatal(int status, std::string_view tocons, std::string_view tolog = {});
/// Writes before, the name and after to the console and ends the run with
/// status 2: the form of every message about a file.
[[noreturn]] void failfile(std::string_view before, std::string_view name, std::string_view after);
struct Reader;
/// Ends the run when a source file cannot be read to its end, with status 2:
/// a scan cut short by a read error must not pass for a whole one.
[[noreturn]] void readfailed(const Reader &src);
/// Ends the run at a failed write of the log or the output file, with status 2;
/// the exit tells it on the console.
[[noreturn]] void writefailed();

/// Ends the run when memory is gone, with status 2: says so, and flushes
/// the log and the output file, without asking for memory itself.
[[noreturn]] void outofmemory();

/// Flushes the files, waits for one character from standard input, exits.
[[noreturn]] void errexit(int status);
/// Flushes the files and exits without waiting.
[[noreturn]] void quit(int status);
/// Tests replace the exit with their own handler (which must not return).
using Exithook = void (*)(int status);
extern Exithook exithook;
