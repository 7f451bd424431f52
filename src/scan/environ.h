// \begin{name} and \end{name}.
#pragma once
#include <string_view>

#include "common/reader.h"

/// After "\b": reads "egin{name}", logs it, stores the name in umname and
/// hands it to the tabularx controller. 1 for a whole command, else 0.
int begin(Reader &src);
/// After "\e": reads "nd{name}" the same way. Flag 0 logs the command and
/// may end a tabularx pass; flag 1 (inside verbatim text) does neither.
int endenv(int flag, Reader &src);
/// The whole name that begin or endenv read last, valid until the next one;
/// umname holds at most its first characters.
std::string_view envname();
