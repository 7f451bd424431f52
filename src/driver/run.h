// One run of the program, from the command line to the exit status.
#pragma once

/// Never returns: the run ends through an exit with its status.
[[noreturn]] void zembumain(int argc, char **argv);
