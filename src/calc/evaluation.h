// What the two evaluators take and give: the bank of values they compute
// on, and the messages they return as places in the text.
#pragma once
#include <string>

#include "common/nametable.h"
#include "common/state.h"

/// A message about a \qov expression or a \qovf formula.
struct Note {
  static constexpr int command = -1; // at: the command itself
  int at = command;                  // else a character of the text, from 0
  std::string msg;
  Filespot kept; // where kept.file >= 0, a place of an earlier command instead
};

/// The values an evaluation reads and sets.
struct Bank {
  double *regs;     // the register bank, registers 0 to 400 reachable
  bool *regset;     // whether any expression has set each register; nullptr: no warnings about them
  Filespot *unread; // a register set and not yet read, for its warning; nullptr: not kept
  Nametable *names;
  /// A chapter that \includeonly leaves out: a register read there is not
  /// marked, so that its warning is left to the text that is typeset.
  bool leftout = false;
};
