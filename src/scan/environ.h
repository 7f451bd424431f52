// \begin{name} and \end{name}.
#pragma once
#include <string>
#include <string_view>

#include "common/reader.h"

/// After "\b": reads "egin{name}" (blanks, a line end or a comment may
/// stand before the brace, as TeX skips them) into name, logs it and hands it to the
/// tabularx controller. False where the command is not whole.
bool begin(Reader &src, std::string &name);

enum class Endform {
  logged, // the scanner's: logs the command, and may end a tabularx pass
  silent, // inside verbatim text: does neither, and takes "\end{" exactly
};
/// After "\e": reads "nd{name}" into name the same way.
bool endenv(Endform form, Reader &src, std::string &name);

/// A name as the log shows it: at most namelen characters, a longer one cut
/// to its first characters and "...", so that the log shows the cut. Only
/// the first eight characters of a name ever decide anything.
std::string umname(std::string_view name);
