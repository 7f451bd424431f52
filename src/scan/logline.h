// The log line of an expression or a formula.
#pragma once
#include <cstdint>
#include <string_view>

/// Writes "N text}-> SHOWN:=VALUE (OPERATION) " to the log: the number of the
/// expression (from 0), its text, what it shows (a register, a result code
/// or a name) and the value, with six decimals.
void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op);
