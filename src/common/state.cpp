#include "common/state.h"

#include "common/diag.h"

#include <chrono>
#include <cstring>

double qovout[nregisters];
char operation[16];
int pointposition;
int64_t argcount;
char umname[namelen + 1];
std::string ionlyarg;
double qovlastvalue;
int failedcount;
bool silent;
std::vector<std::string> verbatimnames;
Nametable qovnames;
std::vector<Muscan> muscanstack;
std::vector<Fileid> scanchain;
Fileid logid, qovid;

Writer logfile;
Writer qovfile;
Writer console;
Writer diagout;
std::vector<std::string> filenames;
bool regset[nregisters];
Filespot unread[nregisters];

void resetstate() {
  std::memset(qovout, 0, sizeof qovout);
  std::memset(operation, 0, sizeof operation);
  pointposition = 0;
  argcount = 0;
  std::memset(umname, 0, sizeof umname);
  ionlyarg = "NULL";
  qovlastvalue = 0;
  failedcount = 0;
  setsilent(false);
  verbatimnames.clear();
  qovnames.clear();
  muscanstack.clear();
  scanchain.clear();
  logid = qovid = Fileid{0, 0};
  filenames.clear();
  std::memset(regset, 0, sizeof regset);
  for (Filespot &f : unread) f = Filespot{};
  quietwarnings = warningsfail = false;
  warningcount = 0;
  here = Place{};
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
  if (now - S_lastflush >= std::chrono::milliseconds(100)) {
    console.flush();
    S_lastflush = now;
  }
  progressmarks = 0;
}

void setumname(const char *s, size_t n) {
  if (n <= namelen) {
    std::memcpy(umname, s, n);
    umname[n] = '\0';
    return;
  }
  std::memcpy(umname, s, namelen - 3);
  std::memcpy(umname + namelen - 3, "...", 4);
}
