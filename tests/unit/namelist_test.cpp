#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/namelist.h"

namespace {

// Lists of \usepackage, \includeonly and \qovverbatim are compared by whole
// names, blanks around each taken off and comments taken out, as LaTeX
// reads them.
TEST(Namelist, WholeNamesOfAList) {
  struct Case {
    const char *list;
    const char *name;
    bool holds;
  } cases[] = {
      {"zembu", "zembu", true},
      {"amsmath,zembu", "zembu", true},
      {"a, zembu ,b", "zembu", true},
      {"a,\n  zembu\t,b", "zembu", true},
      {"amsmath,% math\n  zembu", "zembu", true},
      {"amsmath,% zembu\n  color", "zembu", false},
      {"zembux", "zembu", false},
      {"Zembu", "zembu", false},
      {"ch10", "ch1", false},
      {"ch10,ch2", "ch2", true},
      {"ch10", " ch10 ", true},
      {"", "ch1", false},
      {"ch1,,", "", false},
      {"ch1%\n0", "ch10", true}, // a comment joins the lines, as TeX joins them
  };
  for (const Case &c : cases) EXPECT_EQ(listholds(c.list, c.name), c.holds) << c.list << " / " << c.name;

  std::vector<std::string> names;
  eachname(" notes ,, aside,% the comment package\n  box\r\n", [&](std::string_view n) { names.emplace_back(n); });
  EXPECT_EQ(names, (std::vector<std::string>{"notes", "aside", "box"}));
}

} // namespace
