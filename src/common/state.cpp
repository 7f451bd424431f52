/*
 * Defines the run state that the header declares and puts it back to a run's start. A name index
 * beside readfiles gives each file name one entry. setsilent mutes the console, log and output
 * writers together with silent. progresstick flushes the console for progress marks at most once
 * per 100 ms.
 */
#include "common/state.h"

#include <chrono>
#include <cstring>
#include <unordered_map>

double qovout[nregisters];
int64_t argcount;
std::string ionlyarg;
int failedcount;
bool silent;
std::vector<std::string> verbatimnames;
Nametable qovnames;
std::vector<Muscan> muscanstack;
std::vector<Fileid> scanchain;
Place here;
bool quietwarnings;
bool warningsfail;
long long warningcount;
long long errorcount;

Writer logfile;
Writer qovfile;
Writer console;
Writer diagout;
std::vector<std::string> filenames;
std::vector<Readfile> readfiles;
namespace {
std::unordered_map<std::string, size_t> S_readindex; // a name's place in readfiles
} // namespace
bool regset[nregisters];
Filespot unread[nregisters];

void resetstate() {
  std::memset(qovout, 0, sizeof qovout);
  argcount = 0;
  ionlyarg = "NULL";
  failedcount = 0;
  setsilent(false);
  verbatimnames.clear();
  qovnames.clear();
  muscanstack.clear();
  scanchain.clear();
  filenames.clear();
  readfiles.clear();
  S_readindex.clear();
  std::memset(regset, 0, sizeof regset);
  for (Filespot &f : unread) f = Filespot{};
  quietwarnings = warningsfail = false;
  warningcount = errorcount = 0;
  here = Place{};
}

Readfile &readfile(const std::string &name) {
  // A new name gets the index readfiles.size(), which the push_back then fills. A repeated name
  // returns its first entry, whose reference a later push_back may move.
  auto [it, isnew] = S_readindex.try_emplace(name, readfiles.size());
  if (isnew) readfiles.push_back(Readfile{name, {}});
  return readfiles[it->second];
}

void setsilent(bool on) {
  silent = on;
  console.muted = logfile.muted = qovfile.muted = on;
}

unsigned progressmarks;

namespace {
std::chrono::steady_clock::time_point S_lastflush;
} // namespace

void progresstick() {
  if (progressmarks == 0) return;
  auto now = std::chrono::steady_clock::now();
  // Marks are flushed only when 100 ms have passed since the last flush. The count is reset either
  // way, so the next check waits another 64 marks or the next buffer.
  if (now - S_lastflush >= std::chrono::milliseconds(100)) {
    console.flush();
    S_lastflush = now;
  }
  progressmarks = 0;
}
