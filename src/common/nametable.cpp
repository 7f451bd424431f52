#include "common/nametable.h"

int Nametable::find(std::string_view name) const {
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

int Nametable::add(std::string_view name) {
  int i = find(name);
  if (i >= 0) return i;
  i = static_cast<int>(slots.size());
  slots.push_back(Slot{std::string(name), 0, unset});
  index.emplace(std::string(name), i);
  return i;
}

void Nametable::clear() {
  slots.clear();
  index.clear();
}

void Nametable::save(std::vector<Saved> &to) const {
  to.clear();
  to.reserve(slots.size());
  for (const Slot &s : slots) to.push_back(Saved{s.value, s.state});
}

void Nametable::restore(const std::vector<Saved> &from) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i < from.size()) {
      slots[i].value = from[i].value;
      slots[i].state = from[i].state;
    } else {
      slots[i].value = 0;
      slots[i].state = unset;
    }
  }
}
