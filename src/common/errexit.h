// Ending the run. Every error message is written before these are called.
#pragma once
#include <string>

/// Flushes the files, waits for one character from standard input, exits.
[[noreturn]] void errexit(int status);
/// Flushes the files and exits without waiting.
[[noreturn]] void quit(int status);
/// Tests replace the exit with their own handler (which must not return).
using Exithook = void (*)(int status);
extern Exithook exithook;
/// Ends the run at a failed write of the log or the output file, with status 2;
/// the exit tells it on the console.
[[noreturn]] void writefailed();
/// Writes before, the name and after to the console and ends the run with
/// status 2: the form of every message about a file.
[[noreturn]] void failfile(const char *before, const std::string &name, const char *after);
