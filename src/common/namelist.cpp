/*
 * Trims names, takes TeX comments out of lists and tests membership; uncommented copies into text
 * only when a '%' is there, otherwise it hands back the list itself.
 */
#include "common/namelist.h"

namespace {
constexpr std::string_view S_white = " \t\r\n";
} // namespace

std::string_view trimmedname(std::string_view name) {
  size_t a = name.find_first_not_of(S_white);
  if (a == std::string_view::npos) return {};
  return name.substr(a, name.find_last_not_of(S_white) + 1 - a);
}

std::string_view uncommented(std::string_view list, std::string &text) {
  size_t pct = list.find('%');
  if (pct == std::string_view::npos) return list;
  text.clear();
  while (pct != std::string_view::npos) {
    text.append(list.substr(0, pct));
    size_t end = list.find_first_of("\r\n", pct);
    // A comment on the last line ends the list there, with no line end after it.
    if (end == std::string_view::npos) return text;
    // A CRLF pair counts as one line end, so "%a\r\n b" leaves "b".
    end += list.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    while (end < list.size() && (list[end] == ' ' || list[end] == '\t')) ++end;
    list.remove_prefix(end);
    pct = list.find('%');
  }
  text.append(list);
  return text;
}

bool listholds(std::string_view list, std::string_view name) {
  name = trimmedname(name);
  bool found = false;
  if (!name.empty())
    eachname(list, [&](std::string_view item) { found = found || item == name; });
  return found;
}
