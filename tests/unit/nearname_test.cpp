#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "calc/nearname.h"

namespace {

/// The suggestion as the definition says it, by comparing every known name.
std::string bruteforce(const std::string &name, const Nametable &t, const std::vector<std::string_view> &more) {
  std::vector<std::string_view> known;
  for (const Nametable::Slot &s : t.slots)
    if (s.state != Nametable::unset) known.push_back(s.name);
  known.insert(known.end(), more.begin(), more.end());
  return nearname(name, known);
}

std::string randomname(std::mt19937 &rng) {
  static const std::string first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string rest = first + "0123456789_";
  // Few letters, so that names lie near one another and ties are many.
  std::string s(1, first[rng() % 6 + (rng() % 4 == 0 ? 26 : 0)]);
  const size_t n = rng() % 9;
  for (size_t k = 0; k < n; ++k) s += rng() % 3 ? rest[rng() % 6] : rest[52 + rng() % 11];
  return s;
}

/// A slip of the pen: a character changed, dropped, added or swapped, or
/// the case of one changed.
std::string slip(std::string s, std::mt19937 &rng) {
  const size_t at = rng() % s.size();
  switch (rng() % 5) {
  case 0: s[at] = static_cast<char>('a' + rng() % 6); break;
  case 1: if (s.size() > 1) s.erase(at, 1); break;
  case 2: s.insert(at, 1, static_cast<char>('a' + rng() % 6)); break;
  case 3: if (at + 1 < s.size()) std::swap(s[at], s[at + 1]); break;
  default:
    if (std::isalpha(static_cast<unsigned char>(s[at]))) s[at] = static_cast<char>(s[at] ^ 0x20);
    break;
  }
  return s;
}

// The search through the order must find what comparing every name finds,
// ties included, while names keep coming between the searches.
TEST(NearName, AgreesWithComparingEveryName) {
  std::mt19937 rng(2024);
  Nametable t;
  const std::vector<std::string_view> more = {"speed", "pi", "e", "deg"};
  for (int round = 0; round < 3000; ++round) {
    for (int k = rng() % 3; k > 0; --k) {
      int s = t.add(randomname(rng));
      // some names stay unset, some failed: only the unset are unknown
      t.slots[static_cast<size_t>(s)].state = rng() % 5 ? Nametable::set : rng() % 2 ? Nametable::unset : Nametable::failed;
    }
    std::string q = rng() % 2 && !t.slots.empty() ? slip(t.slots[rng() % t.slots.size()].name, rng) : randomname(rng);
    if (t.find(q) >= 0) continue;
    ASSERT_EQ(nearname(q, t, more), bruteforce(q, t, more)) << q << " among " << t.slots.size();
  }
}

// The work of a search grows far slower than the names: it visits the names
// near the one asked for and a few branches around them, not all names. Half
// the names asked for are slips of known ones, half are near none.
TEST(NearName, WorkGrowsFarSlowerThanTheNames) {
  auto work = [](size_t names) {
    std::mt19937 rng(7);
    Nametable t;
    std::vector<std::string> all;
    for (size_t k = 0; k < names; ++k) {
      std::string s;
      for (size_t n = 4 + rng() % 8; n > 0; --n) s += static_cast<char>('a' + rng() % 26);
      if (rng() % 3 == 0) s += std::to_string(rng() % 100);
      all.push_back(s);
      t.slots[static_cast<size_t>(t.add(s))].state = Nametable::set;
    }
    long total = 0;
    for (int k = 0; k < 400; ++k) {
      std::string q = all[rng() % all.size()];
      if (k % 2) q[rng() % q.size()] = static_cast<char>('A' + rng() % 26);
      else q = "x" + q.substr(1) + "q";
      long visits;
      nearname(q, t, {}, &visits);
      total += visits;
    }
    return total / 400;
  };
  const long small = work(20000), large = work(200000);
  EXPECT_LT(large, 5000) << "mean work for one name among 200,000";
  EXPECT_LT(large, 3 * small) << small << " among 20,000, " << large << " among 200,000";
}

} // namespace
