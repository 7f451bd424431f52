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

  std::vector<Slot> slots; // in the order in which the names were first met
  /// The parts of every value with an uncertainty that a name was given, in
  /// order, each by input. A slot points at its value's parts, so that a
  /// tabularx pass that puts a slot back puts its parts back with it.
  std::vector<std::vector<Upart>> uncertain;
  uint32_t inputs = 0; // the uncertain inputs made so far, each a number of its own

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
  /// Gives a slot a value, a state and the parts of its uncertainty (unc,
  /// -1 for none); the only way slots change. The parts of the value it had
  /// are given up where no tabularx save can put them back: a sum of
  /// measurements built up one formula at a time would keep them all.
  void assign(int slot, double value, State state, int unc = -1);
  void clear();

  /// What a tabularx pass restores. save() returns a mark; restore(mark)
  /// puts back every slot as it was at the mark, and a slot made after it
  /// is unset again; release() ends the save made last. While a save is open,
  /// every change notes what it changes, so that both cost what the body
  /// of the table does, not the number of names there are.
  size_t save();
  void restore(size_t mark);
  void release();

private:
  struct Undo {
    int slot;
    double value;
    State state;
    int unc;
  };
  std::vector<Undo> undo; // the changes since the oldest open save, in order
  int saves = 0;          // saves open
  // Open addressing over the slots: every name of a formula is looked up
  // here, so the table is a plain array of slot numbers (-1 for none), a
  // power of two long and at most half full.
  std::vector<int> index;
  size_t probe(std::string_view name) const;
};
