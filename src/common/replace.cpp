#include "common/replace.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool linkend(const std::string &name, std::string &out, int &err) {
  out = name;
  for (int hops = 0; hops < 40; ++hops) { // the kernel's own limit
    char to[4096];
    ssize_t n = ::readlink(out.c_str(), to, sizeof to);
    // No link (EINVAL) or nothing there: the open or the rename tells the rest.
    if (n < 0) return true;
    if (static_cast<size_t>(n) == sizeof to) {
      err = ENAMETOOLONG;
      return false;
    }
    std::string next(to, static_cast<size_t>(n));
    // A relative link is read from the folder that holds it.
    size_t slash = out.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = out.substr(0, slash + 1) + next;
    out = next;
  }
  err = ELOOP;
  return false;
}

namespace {

uint64_t S_mix(uint64_t x) { // splitmix64
  x += 0x9e3779b97f4a7c15u;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

} // namespace

int maketemp(const std::string &path, std::string &tmp) {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr size_t suffix = 13; // ".zembu-" and six characters
  size_t slash = path.rfind('/');
  size_t basestart = slash == std::string::npos ? 0 : slash + 1;
  // The name must stay within the 255 bytes a file name may have.
  std::string stem = path.substr(0, basestart + std::min(path.size() - basestart, 255 - suffix));
  uint64_t r = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<uint64_t>(::getpid()) << 40;
  for (int attempt = 0; attempt < 100; ++attempt) {
    r = S_mix(r);
    tmp = stem + ".zembu-";
    for (int k = 0; k < 6; ++k) tmp += alphabet[(r >> (6 * k)) % 36];
    int f;
    do f = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (f < 0 && errno == EINTR);
    if (f >= 0 || errno != EEXIST) return f;
  }
  return -1; // errno is EEXIST
}

namespace {

// Kept where a signal handler may read them: fixed buffers, and a flag set
// only once the name is whole.
constexpr int S_slots = 4;
char S_names[S_slots][4096];
volatile sig_atomic_t S_held[S_slots];

void S_onsignal(int sig) {
  for (int k = 0; k < S_slots; ++k)
    if (S_held[k]) ::unlink(S_names[k]);
  // Ended by the signal itself, so that the caller sees why.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

} // namespace

int holdtemp(const std::string &tmp) {
  if (tmp.size() >= sizeof S_names[0]) return -1;
  for (int k = 0; k < S_slots; ++k)
    if (!S_held[k]) {
      std::memcpy(S_names[k], tmp.c_str(), tmp.size() + 1);
      S_held[k] = 1;
      return k;
    }
  return -1;
}

void droptemp(int slot) {
  if (slot >= 0) S_held[slot] = 0;
}

void removetempsonsignal() {
  struct sigaction sa {};
  sa.sa_handler = S_onsignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started the run (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}
