// The run state that the driver, the scanner and the calculator share.
// It lives for the whole run; resetstate() puts it back to the start of a
// run, so that in-process tests do not leak into each other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileid.h"
#include "common/nametable.h"
#include "common/writer.h"

struct Reader;

constexpr int nregisters = 402;
constexpr int defaultregister = 399;
constexpr int lastnamedregister = 400;
constexpr int namelen = 19;    // the log shows at most this many characters of a name
constexpr int exprlen = 99;    // a \qov argument holds at most this many characters
// A \qovf argument holds at most this many characters (1 MiB): room for any
// table of constants or data, while a '}' that is missing is noticed.
constexpr int formulalen = 1 << 20;
constexpr int filenamelen = 259; // longest file name the program opens
constexpr int ionlylen = 1023; // longest \includeonly list

extern double qovout[nregisters];
/// Wide enough for any document: a big file read by thousands of \input
/// commands holds more expressions than an int counts.
extern int64_t argcount;
/// The list of the last \includeonly, or "NULL" while there is none.
extern std::string ionlyarg;
/// Expressions that chose no register to show: the run writes a failed value
/// line for each and ends with status 1.
extern int failedcount;
/// Set while a chapter that \includeonly leaves out is read: its expressions
/// set registers as LaTeX's counters are set from the chapter's .aux, but
/// nothing of it is counted or written, since LaTeX typesets none of it.
extern bool silent;
/// Sets silent and mutes the console, the log and the output file with it;
/// an exit unmutes them, so that its message is told.
void setsilent(bool on);
/// Environment names that the document declares verbatim-like
/// (\qovverbatim, \excludecomment).
extern std::vector<std::string> verbatimnames;
/// The values that formulas name, beside the register bank.
extern Nametable qovnames;

/// The saved state of one tabularx environment whose passes are under way.
struct Muscan {
  double muscansave[nregisters];
  size_t namemark; // the names as they were at the begin: Nametable::save()
  int64_t muscancount;
  int64_t muscanpointer; // reader offset just after \begin{tabularx}
  int muscanint;         // passes finished: 0, 1 or 2
  size_t filedepth;      // the file that holds the begin: its place in scanchain
};
/// One entry per open tabularx environment, innermost last.
extern std::vector<Muscan> muscanstack;
/// Whether a tabularx body is being read for the second or third time.
inline bool inrepeatpass() {
  for (const Muscan &m : muscanstack)
    if (m.muscanint > 0) return true;
  return false;
}

/// The files being scanned, the main file first and the innermost last: a
/// file met again in this chain includes itself.
extern std::vector<Fileid> scanchain;

/// Where a message points: a byte of an open file (src and at), a byte of a
/// file that is opened again by its name (file and at), a whole file (file,
/// at -1), or no file at all.
struct Place {
  Reader *src = nullptr;
  int64_t at = -1;
  std::string_view file;
};
/// The command being handled: the scanner sets it at every command it acts on.
extern Place here;

/// A place kept after its file is closed: the file's number in filenames
/// (-1 for none) and the offset of a byte.
struct Filespot {
  int file = -1;
  int64_t at = 0;
};
extern std::vector<std::string> filenames;
/// For the warnings about registers: whether any expression has set each
/// one, and where one was set by an expression that showed nothing, as long
/// as no expression has read it since.
extern bool regset[nregisters];
extern Filespot unread[nregisters];

/// A file the run read, with the MD5 of its bytes as the run read them:
/// empty while it is being read, "none" for a chapter that \includeonly
/// leaves out and that is not there. The output file lists them, so that
/// the package can tell a file changed since.
struct Readfile {
  std::string name;
  std::string md5;
};
extern std::vector<Readfile> readfiles;
/// The entry of the file read by this name, made at its first reading: a
/// file read twice is listed once.
Readfile &readfile(const std::string &name);

/// Options of the run: -q silences warnings, -W makes them fail the run.
extern bool quietwarnings;
extern bool warningsfail;
/// Warnings counted so far (under -q too), and errors that the run went
/// past, told or not.
extern long long warningcount;
extern long long errorcount;

extern Writer logfile;
extern Writer qovfile;
extern Writer console;
extern Writer diagout; // standard error

void resetstate();

/// Flushes marks that have waited 100 ms; the scanner calls it at every
/// buffer of source it reads.
void progresstick();
extern unsigned progressmarks; // marks written since the clock was last read

/// Writes a progress mark to the console. The console is flushed when a
/// person could notice the marks, not after every one: reading the clock
/// costs more than writing a mark, so it is read every 64 marks, and at
/// every buffer of source read, so that marks written before a long stretch
/// without any still show in time.
inline void progress(char c) {
  console.put(c);
  if ((++progressmarks & 63) == 0) progresstick();
}
