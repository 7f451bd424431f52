// Formulas: the second language, beside the register language of \qov.
// A formula is computed as it is read, in one pass; what it sets is kept
// aside and stored only when the whole text has been read without fault,
// so a formula either fails without any effect or takes effect whole.
// Evaluation is pure: the register bank and the names are handed in, and
// messages come back as places in the text.
//
//   formula   = statement { ";" statement } ( ";" | [ display ] ) ;
//   statement = [ name "=" ] sum ;
//   sum       = product { ( "+" | "-" | "+-" ) product } ;
//   product   = unary { ( "*" | "/" ) unary } ;
//   unary     = ( "-" | "+" ) unary | power ;
//   power     = primary [ "^" unary ] ;
//   primary   = number | name | name "(" sum { "," sum } ")" | "(" sum ")" ;
//   display   = ">" [ ( "." | "," | "e" | "s" ) [ digit ] ] ;
// Blanks, line ends and comments ('%' to the end of its line) may stand
// between any two tokens, inside the display code too. "+-" is one token,
// two characters together: value +- uncertainty gives the value a standard
// uncertainty, which every operator and function then carries (uncertain.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "calc/evaluation.h"
#include "calc/valuetext.h"

struct Formularesult {
  double value = 0;   // the last statement's, rounded to double
  bool shown = false; // the last statement's value is shown
  bool digitsgiven = false; // the display code gives the digits, which an uncertainty sets otherwise
  bool uncertain = false;   // the last statement's value has an uncertainty,
  double uncertainty = 0;   // this one, where it has
  Display display;    // how it is shown
  int displayat = -1; // where the display code's '>' stands; -1 for none
  int targetat = -1;  // the name that the last statement sets, for the log
  int targetlen = 0;
  /// Division by zero, a function outside its domain, a register never set.
  std::vector<Note> warnings;
};

/// Computes a formula and stores what it sets. false, with the first fault
/// in err and nothing stored, where it cannot be computed.
bool evalformula(std::string_view text, const Bank &bank, Formularesult &r, Note &err);

/// The names that a formula sets, found without a full reading: the
/// targets of its statements (registers, constants and functions left
/// out), so that a failed formula can mark them.
std::vector<std::string_view> formulatargets(std::string_view text);
