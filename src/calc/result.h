// What an evaluation asks to be shown, besides a register number 0 to 400.
#pragma once

constexpr int noresult = -1; // ended with '>' but chose no register
constexpr int nooutput = -2; // computed without asking for output
