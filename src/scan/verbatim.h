// Skipping text that LaTeX prints literally: \verb and verbatim environments.
#pragma once
#include "common/reader.h"

/// After "\v": skips a \verb text to its closing delimiter.
void verb(Reader &src);
/// After a whole \begin{name}: when name begins with "verbatim", skips the
/// body to the first \end whose name begins so. Always returns 0.
int verbatim(Reader &src);
