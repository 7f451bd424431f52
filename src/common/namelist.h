// Comma-separated lists of names, as LaTeX reads them in \usepackage,
// \includeonly and the declarations of verbatim-like environments.
#pragma once
#include <string>
#include <string_view>

/// A name of a list, or a name to be looked up in one: the blanks, tabs
/// and line ends around it taken off.
std::string_view trimmedname(std::string_view name);

/// The list as TeX reads it: each comment (a '%' to the end of its line)
/// taken out with its line end and the blanks that begin the next line.
/// Most lists have none, and come back as they are, in text.
std::string_view uncommented(std::string_view list, std::string &text);

/// Calls each(name) for every name of the list, in order: the text between
/// its commas, trimmed; empty names are left out.
template <class F> void eachname(std::string_view list, F each) {
  std::string text;
  std::string_view all = uncommented(list, text);
  for (;;) {
    size_t comma = all.find(',');
    std::string_view name = trimmedname(all.substr(0, comma));
    if (!name.empty()) each(name);
    if (comma == std::string_view::npos) return;
    all.remove_prefix(comma + 1);
  }
}

/// Whether name, trimmed, is one of the names of the list, as a whole:
/// "ch1" is not in "ch10,ch2".
bool listholds(std::string_view list, std::string_view name);
