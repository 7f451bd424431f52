// Most expressions have one of a few plain shapes; they are evaluated here
// in one pass that decides the shape before it changes anything.
#pragma once

/// Evaluates text[0..len) when it has one of the shapes below and returns
/// true, with the register to show (or nooutput) in result, exactly as the
/// general reading would. Returns false, with nothing changed, for any other
/// text, which the general reading then takes from its start.
///
///   R:>T          R:L=          R:L>T
///   R:R:O=E       O R:R:=E      R:O R:=E      R:F=E
///                 with E one of  (end)  >T  R:  R:>T
///
/// R is a register number of one to three digits, L a literal of digits,
/// '.', 'E' and signs, O one of + - * / ^, F a function name written out
/// (exp sin cos tan ln log asin acos atan), T any decimals tail.
bool quickshape(const char *t, int len, int &result);
