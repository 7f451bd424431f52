# The document takes a number of values that differs from the number of value
# lines: the end-of-run check says so and names every cause.
causes=("LaTeX counts a \\qov each time it typesets it, zembu each time it reads it"
  "\\qov in a macro definition, in a moving argument (section titles with a table of contents, captions with a list of figures, running heads)"
  "verbatim-like text of a package zembu does not know (name it with \\qovverbatim)"
  "text skipped by \\iffalse and the like"
  "\\phantom or \\smash in mathematics and other text typeset more than once"
  "a chapter whose name lies inside another in \\includeonly (zembu reads ch1 under \\includeonly{ch10})"
  "Run \`zembu")

# \iffalse around \include{ch1}: zembu reads ch1 as well, LaTeX does not: one value too
# many, and no place to point at
run_zembu book
run_latex book || return
expect_words book main[1] ch10[5]
forbid_text book '??'
expect_warning book "The document took 3 values, but \`book.qov' holds 4: values may be out of step." \
  "${causes[@]}"
end_warnings book | grep -qF 'The first \qov beyond' && fail "book.log points at a place beyond the file's last value"
expect_line_warnings book

# A \qov in a macro used twice: LaTeX takes one value more than zembu wrote,
# every value from the first use on stands one place early, and the first
# \qov beyond the file's last value (in a file read by \input) is named
run_zembu macro
run_latex macro || return
expect_words macro a[2.5] r1[1] r2[1] b[??]
expect_warning macro 'There were missing values (1 of 4 shown as ??)' \
  "The document took 4 values, but \`macro.qov' holds 3: values may be out of step." \
  "The first \\qov beyond the file's last value is on input line 2 of \`tail.tex'; the counts parted there or before." \
  "${causes[@]}"
expect_line_warnings macro 'This value is missing: it is shown as ?? on input line 2.'
