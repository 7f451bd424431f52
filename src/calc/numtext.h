// The fixed-point number text of the output file and of the log.
#pragma once

constexpr int numtextmax = 400; // enough for any double at up to 8 digits

/// Writes v with n digits after the point (0 to 8), rounded half to even on
/// the exact binary value; no minus sign when every shown digit is zero;
/// "Inf", "-Inf" and "NaN" for values that are no finite number. Returns the
/// length; out is not terminated and must have room for numtextmax bytes.
int numtext(char *out, double v, int n);
