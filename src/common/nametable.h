// The named values of formulas, beside the register bank. A name keeps its
// slot for the whole run once it has been met; what a tabularx pass puts
// back is the value and the state of each slot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One part of the standard uncertainty of a value: its derivative by one
/// uncertain input (a '+-' that a formula computed) times that input's
/// uncertainty.
struct Upart {
  uint32_t input;
  double part;
};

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
    int unc = -1; // the uncertain parts of the value, in uncertain; -1: a plain number
  };
  struct Saved {
    double value;
    State state;
    int unc;
  };

  std::vector<Slot> slots; // in the order in which the names were first met
  /// The parts of every value with an uncertainty that a name was given, in
  /// order, each by input. Only ever appended to, so that what a slot points
  /// at stays as it was, and a slot put back by a tabularx pass has its parts.
  std::vector<std::vector<Upart>> uncertain;
  uint32_t inputs = 0; // the uncertain inputs made so far, each a number of its own
  /// Gives up the parts of a slot's value before it gets another one, where
  /// no tabularx save can put them back: a sum of measurements built up one
  /// formula at a time would otherwise keep every partial sum's parts.
  void dropparts(const Slot &s) {
    if (s.unc >= 0 && static_cast<size_t>(s.unc) >= keptparts)
      std::vector<Upart>().swap(uncertain[static_cast<size_t>(s.unc)]);
  }

  /// The names in lower case, grouped by their length and each group in
  /// order, and the same names written backwards: for the search of a name
  /// close to an unknown one (nearname), made by its first search and
  /// brought up to date by a later one once enough names have come since.
  /// They hold the slots before ordered.
  struct Lowergroup {
    std::string keys;       // the names of the group one after another, in lower case
    std::vector<int> slots; // their slots, in the same order
  };
  mutable std::vector<Lowergroup> bylength, backwards;
  mutable size_t ordered = 0;

  /// The slot of a name, or -1.
  int find(std::string_view name) const;
  /// The slot of a name, made (unset) where there is none yet.
  int add(std::string_view name);
  void clear();
  /// What a tabularx pass restores: a slot made after the save is unset again.
  void save(std::vector<Saved> &to);
  void restore(const std::vector<Saved> &from);

private:
  size_t keptparts = 0; // the parts that a save may put back: those made before it
  // Open addressing over the slots: every name of a formula is looked up
  // here, so the table is a plain array of slot numbers (-1 for none), a
  // power of two long and at most half full.
  std::vector<int> index;
  size_t probe(std::string_view name) const;
};
