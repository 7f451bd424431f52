#include "common/nametable.h"

#include <cstdint>

namespace {
uint64_t S_hash(std::string_view s) { // FNV-1a
  uint64_t h = 14695981039346656037u;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211u;
  return h;
}
} // namespace

/// The place in index of the name, or of the free entry where it would go.
size_t Nametable::probe(std::string_view name) const {
  const size_t mask = index.size() - 1;
  for (size_t k = S_hash(name) & mask;; k = (k + 1) & mask) {
    int s = index[k];
    if (s < 0) return k;
    const std::string &n = slots[static_cast<size_t>(s)].name;
    if (n.size() != name.size()) continue;
    // Names are short: a loop beats a call of memcmp.
    size_t j = 0;
    while (j < n.size() && n[j] == name[j]) ++j;
    if (j == n.size()) return k;
  }
}

int Nametable::find(std::string_view name) const {
  if (index.empty()) return -1;
  return index[probe(name)];
}

int Nametable::add(std::string_view name) {
  int i = find(name);
  if (i >= 0) return i;
  i = static_cast<int>(slots.size());
  slots.push_back(Slot{std::string(name), 0, unset});
  if (2 * slots.size() > index.size()) {
    index.assign(index.empty() ? 64 : 2 * index.size(), -1);
    for (size_t s = 0; s < slots.size(); ++s) index[probe(slots[s].name)] = static_cast<int>(s);
  } else {
    index[probe(name)] = i;
  }
  return i;
}

void Nametable::assign(int slot, double value, State state, int unc) {
  Slot &s = slots[static_cast<size_t>(slot)];
  if (saves > 0) undo.push_back(Undo{slot, s.value, s.state, s.unc});
  else if (s.unc >= 0) std::vector<Upart>().swap(uncertain[static_cast<size_t>(s.unc)]); // no other slot has them
  s.value = value;
  s.state = state;
  s.unc = unc;
}

void Nametable::clear() {
  slots.clear();
  index.clear();
  uncertain.clear();
  inputs = 0;
  bylength.clear();
  backwards.clear();
  ordered = 0;
  undo.clear();
  saves = 0;
}

size_t Nametable::save() {
  ++saves;
  return undo.size();
}

// A slot made after the mark holds 0 and is unset until its first change,
// which notes exactly that: undoing the changes unsets it again.
void Nametable::restore(size_t mark) {
  while (undo.size() > mark) {
    const Undo &u = undo.back();
    slots[static_cast<size_t>(u.slot)].value = u.value;
    slots[static_cast<size_t>(u.slot)].state = u.state;
    slots[static_cast<size_t>(u.slot)].unc = u.unc;
    undo.pop_back();
  }
}

// The changes after an inner mark stay noted while an outer save may still
// restore them.
void Nametable::release() {
  if (--saves == 0) undo.clear();
}
