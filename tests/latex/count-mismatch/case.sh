# The document takes a number of values that differs from the number of value
# lines: the end-of-run check says so.

# \includeonly{ch10}: zembu reads ch1 as well, LaTeX does not: one value too many
run_zembu book
run_latex book || return
expect_words book main[1] ch10[5]
forbid_text book '??'
expect_warning book "The document took 3 values, but \`book.qov' holds 4"
