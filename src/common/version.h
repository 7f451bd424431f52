// The program's version, as the banner and the file headers show it.
#pragma once

inline constexpr char zembuversion[] = "0.1.3";
inline constexpr char zembudate[] = "10/09/1999";
