#include "common/md5.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// The sine constants and the shifts of the 64 steps.
constexpr uint32_t S_k[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int S_shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

/// One step, i from 0 to 63. The four words take turns as a, b, c and d,
/// so that no step moves them: the template makes every index a constant
/// and the compiler keeps all four in registers.
template <int i> inline void S_step(uint32_t (&w)[4], const uint32_t *m) {
  constexpr int round = i / 16;
  uint32_t &a = w[(64 - i) % 4];
  const uint32_t b = w[(65 - i) % 4], c = w[(66 - i) % 4], d = w[(67 - i) % 4];
  uint32_t f;
  int g;
  if constexpr (round == 0) {
    f = d ^ (b & (c ^ d));
    g = i;
  } else if constexpr (round == 1) {
    // (b & d) | (c & ~d), as a sum of its two disjoint halves: c & ~d does
    // not wait for b.
    f = (c & ~d) + (b & d);
    g = (5 * i + 1) % 16;
  } else if constexpr (round == 2) {
    f = b ^ c ^ d;
    g = (3 * i + 5) % 16;
  } else {
    f = c ^ (b | ~d);
    g = (7 * i) % 16;
  }
  // What does not wait for b is added first.
  a = b + std::rotl(a + S_k[i] + m[g] + f, S_shift[round][i % 4]);
}

template <int... i> inline void S_steps(uint32_t (&w)[4], const uint32_t *m, std::integer_sequence<int, i...>) {
  (S_step<i>(w, m), ...);
}

} // namespace

void Md5::block(const unsigned char *p) {
  uint32_t m[16];
  for (int k = 0; k < 16; ++k)
    m[k] = uint32_t{p[4 * k]} | uint32_t{p[4 * k + 1]} << 8 | uint32_t{p[4 * k + 2]} << 16 |
           uint32_t{p[4 * k + 3]} << 24;
  uint32_t w[4] = {v[0], v[1], v[2], v[3]};
  S_steps(w, m, std::make_integer_sequence<int, 64>{});
  for (int k = 0; k < 4; ++k) v[k] += w[k];
}

void Md5::update(const void *data, size_t n) {
  auto *p = static_cast<const unsigned char *>(data);
  size_t have = total % 64;
  total += n;
  if (have > 0) {
    size_t take = n < 64 - have ? n : 64 - have;
    std::memcpy(pending + have, p, take);
    p += take;
    n -= take;
    if (have + take < 64) return;
    block(pending);
  }
  for (; n >= 64; p += 64, n -= 64) block(p);
  std::memcpy(pending, p, n);
}

std::string Md5::hex() {
  const uint64_t bits = total * 8;
  unsigned char pad[72] = {0x80};
  size_t padlen = 64 - (total + 8) % 64; // 1 to 64 bytes, the 0x80 first
  update(pad, padlen);
  for (int k = 0; k < 8; ++k) pad[k] = static_cast<unsigned char>(bits >> (8 * k));
  update(pad, 8);
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string h;
  for (uint32_t word : v)
    for (int k = 0; k < 4; ++k) {
      unsigned byte = (word >> (8 * k)) & 0xff;
      h += digits[byte >> 4];
      h += digits[byte & 15];
    }
  return h;
}
