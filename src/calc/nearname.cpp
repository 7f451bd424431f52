#include "calc/nearname.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Names met since the groups were last brought up to date are compared one
// by one, up to this many; then they are merged into the groups.
constexpr size_t S_pending = 256;
// A longer unknown name gets no suggestion: the search keeps a row of
// distances per character of a candidate, each as long as the name.
constexpr size_t S_longest = 64;
// No name longer than this lies within reach of one asked for.
constexpr size_t S_grouped = S_longest + S_longest / 3;

char S_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string S_key(std::string_view s, bool backwards) {
  std::string t(s);
  for (char &c : t) c = S_lower(c);
  if (backwards) std::reverse(t.begin(), t.end());
  return t;
}

/// Only the case differs: the likeliest slip, closer than any edit.
bool S_caseonly(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return S_lower(x) == S_lower(y); });
}
int S_score(std::string_view name, std::string_view k) { return S_caseonly(name, k) ? 0 : namedistance(name, k); }

/// The most edits a suggestion may need.
int S_bound(int n) { return std::min(std::max(1, n / 3), n - 1); }

/// The key of a slot's name at k: its lower-case characters, from the end
/// for the group of names written backwards.
char S_keychar(const std::string &name, size_t k, bool backwards) {
  return S_lower(name[backwards ? name.size() - 1 - k : k]);
}

/// Merges the slots fresh, whose names are all len long, into their group.
void S_merge(const Nametable &t, Nametable::Lowergroup &g, std::vector<int> fresh, size_t len, bool backwards) {
  auto name = [&t](int s) -> const std::string & { return t.slots[static_cast<size_t>(s)].name; };
  std::sort(fresh.begin(), fresh.end(), [&](int a, int b) {
    for (size_t k = 0; k < len; ++k) {
      const char x = S_keychar(name(a), k, backwards), y = S_keychar(name(b), k, backwards);
      if (x != y) return x < y;
    }
    return false;
  });
  Nametable::Lowergroup out;
  out.keys.reserve(g.keys.size() + fresh.size() * len);
  out.slots.reserve(g.slots.size() + fresh.size());
  size_t a = 0, b = 0;
  std::string key(len, '\0');
  while (a < g.slots.size() || b < fresh.size()) {
    if (b < fresh.size())
      for (size_t k = 0; k < len; ++k) key[k] = S_keychar(name(fresh[b]), k, backwards);
    if (b == fresh.size() || (a < g.slots.size() && g.keys.compare(a * len, len, key) <= 0)) {
      out.keys.append(g.keys, a * len, len);
      out.slots.push_back(g.slots[a++]);
    } else {
      out.keys += key;
      out.slots.push_back(fresh[b++]);
    }
  }
  g = std::move(out);
}

/// Brings the table's groups up to date.
void S_group(const Nametable &t) {
  std::vector<std::vector<int>> fresh(S_grouped + 1);
  for (size_t s = t.ordered; s < t.slots.size(); ++s)
    if (t.slots[s].name.size() <= S_grouped) fresh[t.slots[s].name.size()].push_back(static_cast<int>(s));
  t.bylength.resize(S_grouped + 1);
  t.backwards.resize(S_grouped + 1);
  for (size_t len = 1; len <= S_grouped; ++len) {
    if (fresh[len].empty()) continue;
    S_merge(t, t.bylength[len], fresh[len], len, false);
    S_merge(t, t.backwards[len], fresh[len], len, true);
  }
  t.ordered = t.slots.size();
}

/// The search through a group as through a trie of its names. A branch is
/// a run of names with one prefix, kept while the name asked for can still
/// lie within the bound of a name of the group below it: one row of the edit
/// distance per character of the branch, and the difference of the lengths
/// left. In lower case the distance is never more than the real one, so
/// every name within the bound is found; their real scores are compared
/// afterwards.
///
/// Where a name lies within k edits of the one asked for, at most k / 2 of
/// them fall in the first half of it, or at most (k + 1) / 2 in the second
/// half (a transposition across the middle counts twice). So the names are
/// searched forwards with the first half held to its share, and backwards
/// (names and the name asked for reversed) with the second half held to
/// its: near the root of a trie every branch lies within a few edits, and
/// the shares keep the search from taking them all.
class S_walker {
public:
  /// most: the most edits any search will allow.
  S_walker(std::string_view name, int most)
      : n(static_cast<int>(name.size())), rows(static_cast<size_t>((n + most + 1) * (n + 1))),
        path(static_cast<size_t>(n + most + 1), '\0') {
    for (int j = 0; j <= n; ++j) rows[static_cast<size_t>(j)] = j;
  }
  /// Finds the names of a group of names len long within bound edits of
  /// q, in the group's direction, while the first split characters of q
  /// take at most share of them.
  void group(const Nametable::Lowergroup &g, int len, std::string_view query, int bound, int split, int share) {
    q = query;
    this->bound = bound;
    this->split = split;
    this->share = share;
    keys = &g.keys;
    slots = &g.slots;
    width = len;
    walk(0, g.slots.size(), 0, split <= share);
  }
  std::vector<int> found;
  long visits = 0;

private:
  const int n;
  std::vector<int> rows;
  std::string path;
  std::string_view q;
  int bound = 0, split = 0, share = 0;
  const std::string *keys = nullptr;
  const std::vector<int> *slots = nullptr;
  int width = 0; // the length of the group's names

  int *row(int d) { return rows.data() + static_cast<size_t>(d) * static_cast<size_t>(n + 1); }
  char key(size_t k, int d) const { return (*keys)[k * static_cast<size_t>(width) + static_cast<size_t>(d)]; }

  /// The names [lo, hi) of the group share the first d characters, in
  /// path; within, whether the first half of q has been passed within its share.
  void walk(size_t lo, size_t hi, int d, bool within) {
    ++visits;
    if (d == width) {
      if (within && row(d)[n] <= bound)
        found.insert(found.end(), slots->begin() + static_cast<std::ptrdiff_t>(lo),
                     slots->begin() + static_cast<std::ptrdiff_t>(hi));
      return;
    }
    while (lo < hi) {
      const char c = key(lo, d);
      size_t a = lo + 1, e = hi; // to the end of the run of c
      while (a < e) {
        size_t mid = a + (e - a) / 2;
        if (key(mid, d) <= c) a = mid + 1;
        else e = mid;
      }
      bool in = within;
      if (extend(d, c, in)) walk(lo, a, d + 1, in);
      lo = a;
    }
  }

  /// The row of the branch one character c longer; whether the name asked
  /// for can still lie within the bound of a name of the group below it.
  bool extend(int d, char c, bool &within) {
    path[static_cast<size_t>(d)] = c;
    const int *p = row(d);
    int *r = row(d + 1);
    r[0] = d + 1;
    const int left = width - d - 1; // characters of the candidate after c
    int least = r[0] + std::abs(left - n), early = r[0];
    for (int j = 1; j <= n; ++j) {
      int v = std::min({p[j] + 1, r[j - 1] + 1, p[j - 1] + (c != q[static_cast<size_t>(j - 1)])});
      if (d >= 1 && j >= 2 && c == q[static_cast<size_t>(j - 2)] && path[static_cast<size_t>(d - 1)] == q[static_cast<size_t>(j - 1)])
        v = std::min(v, row(d - 1)[j - 2] + 1);
      r[j] = v;
      least = std::min(least, v + std::abs(left - (n - j)));
      if (j <= split) early = std::min(early, v);
    }
    within = within || r[split] <= share;
    return least <= bound && (within || early <= share);
  }
};

/// The better of a candidate and the best so far: a lower score, or the
/// same score earlier in the order of the known names.
struct S_best {
  std::string_view name;
  int score = 1 << 30;
  int rank = 0;
  void offer(std::string_view asked, std::string_view k, int krank) {
    if (k == asked) return;
    int s = S_score(asked, k);
    if (s < score || (s == score && krank < rank)) {
      name = k;
      score = s;
      rank = krank;
    }
  }
  std::string result(int bound) const { return score <= bound ? std::string(name) : std::string(); }
};

} // namespace

std::string nearname(std::string_view name, const Nametable &table, const std::vector<std::string_view> &more,
                     long *visits) {
  if (visits) *visits = 0;
  if (name.empty() || name.size() > S_longest) return "";
  const int bound = S_bound(static_cast<int>(name.size()));
  if (table.slots.size() - table.ordered > S_pending) S_group(table);
  S_best best;
  auto offer = [&](size_t slot) {
    const Nametable::Slot &s = table.slots[slot];
    if (s.state != Nametable::unset) best.offer(name, s.name, static_cast<int>(slot));
  };
  for (size_t s = table.ordered; s < table.slots.size(); ++s) offer(s);
  // The other names come after the table's, in their order.
  int rank = static_cast<int>(table.slots.size());
  for (std::string_view k : more) best.offer(name, k, rank++);
  // The groups are searched within one edit, then two, and so on: a slip of
  // the pen is found at once, and the search goes no further than the best
  // name found so far (a name of the table wins a tie with those of more).
  const std::string ahead = S_key(name, false), back = S_key(name, true);
  const int n = static_cast<int>(name.size()), half = n / 2;
  S_walker w(name, bound);
  long work = static_cast<long>(table.slots.size() - table.ordered);
  for (int b = 0; b <= bound && b <= best.score; ++b) {
    w.found.clear();
    for (int len = std::max(1, n - b); len <= n + b && static_cast<size_t>(len) < table.bylength.size(); ++len) {
      w.group(table.bylength[static_cast<size_t>(len)], len, ahead, b, half, b / 2);
      w.group(table.backwards[static_cast<size_t>(len)], len, back, b, n - half, (b + 1) / 2);
    }
    for (int s : w.found) offer(static_cast<size_t>(s));
    work += static_cast<long>(w.found.size());
    if (best.score <= b) break;
  }
  if (visits) *visits = work + w.visits;
  return best.result(bound);
}

std::string nearname(std::string_view name, const std::vector<std::string_view> &known) {
  if (name.empty()) return "";
  S_best best;
  int rank = 0;
  for (std::string_view k : known) best.offer(name, k, rank++);
  return best.result(S_bound(static_cast<int>(name.size())));
}

int namedistance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}
