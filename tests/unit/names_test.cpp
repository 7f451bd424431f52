#include <gtest/gtest.h>

#include "driver/names.h"

namespace {

struct Case {
  std::string arg;
  Namestatus status;
  std::string source, log, output;
};

TEST(Names, DerivedFromTheArgument) {
  const std::string a255(255, 'a'), a256(256, 'a');
  const std::string x255 = std::string(255, 'x') + ".tex"; // 259 characters
  const std::string x256 = std::string(256, 'x') + ".tex"; // 260 characters
  const Case cases[] = {
      {"paper", Namestatus::ok, "paper.tex", "paper.qog", "paper.qov"},
      {"paper.tex", Namestatus::okext, "paper.tex", "paper.qog", "paper.qov"},
      {"paper.txt", Namestatus::otherext, "paper.txt", "paper.qog", "paper.qov"},
      {"paper.tey", Namestatus::otherext, "paper.tey", "paper.qog", "paper.qov"},
      {"paper.tax", Namestatus::otherext, "paper.tax", "paper.qog", "paper.qov"},
      {"PAPER.TEX", Namestatus::otherext, "PAPER.TEX", "PAPER.qog", "PAPER.qov"},
      {"chapter.1", Namestatus::ok, "chapter.1.tex", "chapter.1.qog", "chapter.1.qov"},
      {"a.b", Namestatus::ok, "a.b.tex", "a.b.qog", "a.b.qov"},
      {"a.b.c", Namestatus::otherext, "a.b.c", "a.qog", "a.qov"},
      {".tex", Namestatus::okext, ".tex", ".qog", ".qov"},
      {"", Namestatus::ok, ".tex", ".qog", ".qov"},
      {"dir/paper", Namestatus::ok, "dir/paper.tex", "dir/paper.qog", "dir/paper.qov"},
      {a255, Namestatus::ok, a255 + ".tex", a255 + ".qog", a255 + ".qov"},
      {a256, Namestatus::toolong, "", "", ""},
      {x255, Namestatus::okext, x255, std::string(255, 'x') + ".qog", std::string(255, 'x') + ".qov"},
      {x256, Namestatus::toolongext, "", "", ""},
  };
  for (const Case &c : cases) {
    Names nm;
    EXPECT_EQ(derivenames(c.arg, nm), c.status) << "argument '" << c.arg << "'";
    if (c.status == Namestatus::toolong || c.status == Namestatus::toolongext) continue;
    EXPECT_EQ(nm.source, c.source) << c.arg;
    EXPECT_EQ(nm.log, c.log) << c.arg;
    EXPECT_EQ(nm.output, c.output) << c.arg;
  }
}

} // namespace
