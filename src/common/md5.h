// MD5 (RFC 1321) of the bytes of a file, for the list of files a run read:
// the LaTeX package recomputes it on every engine (expl3's
// \file_mdfive_hash:n), so a file changed since the run is told even when
// its date is the same second.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
public:
  void update(const void *data, size_t n);
  /// The digest of everything given so far, as 32 upper-case hex digits,
  /// as TeX writes it; the state is used up.
  std::string hex();

private:
  void block(const unsigned char *p);
  uint32_t v[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  uint64_t total = 0; // bytes given
  unsigned char pending[64];
};
