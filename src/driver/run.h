// One run of the program, from the command line to the exit status.
#pragma once
#include <string>

/// Never returns: the run ends through an exit with its status.
[[noreturn]] void zembumain(int argc, char **argv);

/// Ends the run when the main file cannot be read to its end, with status 2:
/// a scan cut short by a read error must not pass for a whole one.
[[noreturn]] void readfailed(const std::string &name);
