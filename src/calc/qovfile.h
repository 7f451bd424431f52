// The output file: a LaTeX include file whose macro \@qov@include picks
// one value line by its number.
#pragma once
#include <string_view>

#include "calc/valuetext.h"

/// Writes the value line of a value under a display code; returns its value
/// text as written, valid until the next write to the output file.
std::string_view qovfileout(double v, Display d);
/// Writes the value line of a value with its uncertainty (pairtext), and
/// returns its value text likewise.
std::string_view qovfilepair(double v, double u, Display d, bool digitsgiven);
/// Writes the value line of an expression that asked for no output.
void qovfileempty();
/// Writes the value line of an expression that chose no register: the
/// package shows it as failed.
void qovfilefailed();
void qovheader(const char *name, const char *date);
/// The end of the file, with the job name and the list of files read.
void qovtrailer(const char *name, std::string_view job);
