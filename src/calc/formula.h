// Formulas: the second language, beside the register language of \qov.
// A formula is read whole and checked before anything is computed, so a
// formula either fails without any effect or runs to its end; running it
// can only warn. Both steps are pure: the register bank and the names are
// handed in, and messages come back as places in the text.
//
//   formula   = statement { ";" statement } ( ";" | [ display ] ) ;
//   statement = [ name "=" ] sum ;
//   sum       = product { ( "+" | "-" ) product } ;
//   product   = unary { ( "*" | "/" ) unary } ;
//   unary     = ( "-" | "+" ) unary | power ;
//   power     = primary [ "^" unary ] ;
//   primary   = number | name | name "(" sum { "," sum } ")" | "(" sum ")" ;
//   display   = ">" [ ( "." | "," ) [ digit ] ] ;
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/nametable.h"
#include "common/state.h"

/// A message about the character at offset at of a formula's text.
struct Formulanote {
  int at = 0;
  std::string msg;
};

enum class Fop : unsigned char { num, reg, name, neg, add, sub, mul, div, pow, call, setreg, setname, end };

enum class Ffn : unsigned char { sqrt, exp, ln, log10, sin, cos, tan, asin, acos, atan, abs, min, max, round };

struct Finstr {
  Fop op;
  Ffn fn;             // call
  unsigned char argc; // call
  int at;             // where a message about it points; a name starts here
  int len;            // a name's length
  int index;          // reg: the register; name, setname: the slot
  long double value;  // num: the number; round: the decimals
};

struct Formula {
  // Every instruction stands for a character of its own, save the end of
  // the last statement.
  Finstr code[formulalen + 2];
  int ncode = 0;
  bool shown = false; // the last statement's value is shown
  int display = 0;    // its decimals code, as the register language's
  int targetat = -1;  // the name that the last statement sets, for the log
  int targetlen = 0;
  // Names that the table does not hold yet, in the order met: the k-th
  // takes the slot size() + k, where size() is the table's when parsed.
  int nnew = 0;
  int newat[formulalen / 2 + 1];
  int newlen[formulalen / 2 + 1];
};

/// Reads and checks a formula against the names as they stand. false,
/// with the first fault in err, where it cannot be computed.
bool parseformula(std::string_view text, const Nametable &names, Formula &f, Formulanote &err);

struct Formulabank {
  double *regs;       // the register bank: registers 0 to 400 are reachable as r0 to r400
  bool *regset;       // whether any expression has set each register; nullptr: no warnings about them
  Nametable *names;
};

/// Runs a formula that parseformula accepted for the same text and table:
/// stores what it sets and returns the value of its last statement,
/// rounded to double. Warnings (division by zero, a function outside its
/// domain, a register never set) are added to warnings.
double runformula(const Formula &f, std::string_view text, const Formulabank &bank,
                  std::vector<Formulanote> &warnings);

/// The names that a formula sets, found without a full reading: the
/// targets of its statements (registers, constants and functions left
/// out), so that a failed formula can mark them.
std::vector<std::string_view> formulatargets(std::string_view text);

/// The restricted Damerau-Levenshtein distance of two names.
int namedistance(std::string_view a, std::string_view b);
