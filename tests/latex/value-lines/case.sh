# A paper.qov written by hand, whose value lines take other forms than the
# ones zembu writes today: each branch of the file's \ifcase is one value,
# whatever it does, and shows what performing it defines, as it always did.
# A branch that is one brace group keeps its braces (its definition stays
# local, so that value shows as missing), and a last branch without its \or
# still counts. It names the job it was made for and lists no files, so
# there is nothing to check.
run_latex paper || return
# pdftotext puts a blank before the bracket after italics
expect_words paper a[1.50] 'b[slanted ]' c[after-relax] d[??] e[braced] f[two] \
  'g[#]' h[unclosed]
count_text paper '??' 1
# eight values, eight branches: the count agrees, so the one ?? is named
# on its own and the run ends without a warning
expect_line_warnings paper 'This value is missing: it is shown as ?? on input line 4.'
[ -z "$(end_warnings paper)" ] || fail "a warning at the end of the run: $(end_warnings paper)"
