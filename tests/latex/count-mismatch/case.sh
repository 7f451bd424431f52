# The document takes a number of values that differs from the number of value
# lines: the end-of-run check says so and names every cause.
causes=("LaTeX counts a \\qov each time it typesets it, zembu each time it reads it"
  "\\qov in a macro definition, in text skipped by \\iffalse and the like"
  "verbatim-like text of a package zembu does not know (name it with \\qovverbatim)"
  "text that a package typesets more than once without putting LaTeX's counters back"
  "moving arguments and stored text of commands that the package does not know (the writer's guide names those it knows)"
  "Run \`zembu")

# A \qov in text that LaTeX skips: one value too few, and no place to point at
run_zembu skip
run_latex skip || return
expect_words skip main[1] after[5]
forbid_text skip '??'
expect_warning skip "The document took 2 values, but \`skip.qov' holds 3: values may be out of step." \
  "${causes[@]}"
end_warnings skip | grep -qF 'The first \qov beyond' && fail "skip.log points at a place beyond the file's last value"
expect_line_warnings skip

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
