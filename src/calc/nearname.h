// The closest known name to one that is not known, for "did you mean".
// The names of the table are searched through an order by their lower-case
// text, as the branches of a trie, so that a search visits the names near
// the one asked for and not all of them: its cost does not grow with the
// number of names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/nametable.h"

/// The restricted Damerau-Levenshtein distance of two names.
int namedistance(std::string_view a, std::string_view b);

/// The known name closest to name: the table's names that hold a value or
/// failed, then those of more, in this order. A name that differs only in
/// case is the closest; otherwise the fewest edits win, and the first name
/// of that order among equals. None (empty) where the best needs more than
/// max(1, n / 3) edits or as many as the n characters of name.
/// visits, where given, receives the work done: trie nodes and names compared.
std::string nearname(std::string_view name, const Nametable &table, const std::vector<std::string_view> &more,
                     long *visits = nullptr);

/// The same over a list alone, by comparing every name of it: for short
/// fixed lists such as the functions.
std::string nearname(std::string_view name, const std::vector<std::string_view> &known);
