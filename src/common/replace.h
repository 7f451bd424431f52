// Replacing a file whole: the log and the output file are written to a new
// file beside the one they replace and renamed onto it at the end of the run,
// so that a run killed on its way leaves the previous file whole, and two
// runs at once never mix their lines.
#pragma once
#include <string>

/// The name that a chain of symbolic links leads to: name itself where it
/// is no link, the last link's text where that names nothing yet. False,
/// with err set, for a chain that does not end (ELOOP).
bool linkend(const std::string &name, std::string &out, int &err);

/// Creates a new, empty file beside path, named after it with ".zembu-" and
/// six random characters, which no other file has (O_EXCL). Returns its
/// descriptor, with its name in tmp, or -1 with errno set.
int maketemp(const std::string &path, std::string &tmp);

/// Temporary files that a signal which ends the run (SIGINT, SIGTERM,
/// SIGHUP) removes, so that an interrupted run leaves nothing behind but
/// the files as they were. holdtemp returns a number for droptemp, or -1
/// where the name is too long to keep (the file then stays behind).
int holdtemp(const std::string &tmp);
void droptemp(int slot);
/// Installs the handler that removes them.
void removetempsonsignal();
