// Skipping text that LaTeX prints literally: \verb, verbatim environments,
// and the inline commands and environments of listings, minted, comment and
// fancyvrb.
#pragma once
#include <string_view>

#include "common/reader.h"

/// After "\v": skips a \verb or \verb* text to its closing delimiter, or to
/// the end of its line.
void verb(Reader &src);
/// After "\l", "\V" or "\m" (first): skips the text of \lstinline, \Verb or
/// \Verb*, or \mintinline{lang}, as verb() does; braces delimit too, but for
/// \Verb. A match that fails leaves the character that ends it unread.
void inlineverb(Reader &src, int first);
/// After "\qovv": \qovverbatim{name,...} declares environments whose body is
/// skipped as verbatim text. A match that fails leaves the character unread.
void qovverbatim(Reader &src);
/// After "\e" with an x next: \excludecomment{name} declares one, as the
/// comment package does.
void excludecomment(Reader &src);
/// After a whole \begin{name}: when name begins with "verbatim", skips the
/// body to the first \end whose name begins so; when name is verbatim-like
/// (a known or declared name), to the first \end of the same name.
void verbatim(Reader &src, std::string_view name);
