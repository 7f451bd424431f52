// The expression evaluator: one \qov argument against the register bank.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "calc/evaluation.h"
#include "calc/result.h"

/// What one evaluation leaves: the value to show, what the log prints of it,
/// and a failure that ends the run.
struct Qovresult {
  int shown = noresult;   // the register to show, noresult or nooutput
  int pointposition = 0;  // the decimals code of the tail after '>'
  double last = 0;        // the accumulator, rounded: the log's value where no register is shown
  char operation[16] = {}; // the operation text of the log line
  int unshown = -1;       // a register set by an expression that shows nothing
  int plusminus = -1;     // where a literal holds a '+-', an uncertainty, which registers cannot hold
  bool failed = false;    // the expression cannot be evaluated: the run ends
  const char *what = "";  // then the console's words for it ("overload argument1"),
  std::string tail;       // what follows the expression number on the console,
  std::string msg;        // and the fault in a writer's words
  std::vector<Note> notes; // warnings, in the order of the text
};

/// Evaluates one expression on the register bank and returns what it shows.
Qovresult qovfkt(std::string_view text, const Bank &bank);
