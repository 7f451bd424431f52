// The formula command \qovf{...}, beside \qov{...}.
#pragma once
#include "common/reader.h"

/// After "\qovf": evaluates the formula when a '{' follows. Otherwise the
/// character is left unread, so that text reads as it did before \qovf
/// was a command (in "\qovf\qov{...}" the \qov still counts).
void qovfcommand(Reader &src);
