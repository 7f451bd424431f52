// The named values of formulas, beside the register bank. A name keeps its
// slot for the whole run once it has been met; what a tabularx pass puts
// back is the value and the state of each slot.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Nametable {
  enum State : unsigned char {
    unset,  // met, but holds no value (or no longer, after a tabularx pass)
    set,
    failed, // the last formula that was to set it failed
  };
  struct Slot {
    std::string name;
    double value = 0;
    State state = unset;
  };
  struct Saved {
    double value;
    State state;
  };

  std::vector<Slot> slots; // in the order in which the names were first met

  /// The slot of a name, or -1.
  int find(std::string_view name) const;
  /// The slot of a name, made (unset) where there is none yet.
  int add(std::string_view name);
  void clear();
  /// What a tabularx pass restores: a slot made after the save is unset again.
  void save(std::vector<Saved> &to) const;
  void restore(const std::vector<Saved> &from);

private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> index;
};
