#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/md5.h"

namespace {

std::string S_md5(const std::string &s) {
  Md5 h;
  h.update(s.data(), s.size());
  return h.hex();
}

// The test suite of RFC 1321, and lengths around the padding boundaries.
TEST(Md5, KnownDigests) {
  struct Case {
    std::string text;
    const char *hex;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
      {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
  };
  for (const Case &c : cases) EXPECT_EQ(S_md5(c.text), c.hex) << c.text.size() << " bytes";
}

// The digest does not depend on how the bytes are handed over.
TEST(Md5, PiecesGiveTheDigestOfTheWhole) {
  std::mt19937 rng(7);
  std::string text(5000, '\0');
  for (char &c : text) c = static_cast<char>(rng());
  const std::string whole = S_md5(text);
  for (int round = 0; round < 200; ++round) {
    Md5 h;
    size_t at = 0;
    while (at < text.size()) {
      size_t n = std::min<size_t>(rng() % 150, text.size() - at);
      h.update(text.data() + at, n);
      at += n;
    }
    ASSERT_EQ(h.hex(), whole) << "round " << round;
  }
}

} // namespace
