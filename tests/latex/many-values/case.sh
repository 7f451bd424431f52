# Thousands of values, each found by its own number: a document of 3,000
# \qov, made here, whose k-th value is k. Numbers of one to four digits,
# an empty value now and then and a tabularx table among them; every value
# in the PDF is checked against its label.
n=3000
awk -v n=$n 'BEGIN {
  print "\\documentclass{article}\n\\usepackage{zembu,tabularx}\n\\begin{document}"
  for (k = 0; k < n; k++) {
    if (k == 1500) {
      # three values in a table, read three times by zembu
      print "\\begin{tabularx}{\\linewidth}{XX}"
      print "v1500[\\qov{1:1500>.0}] & v1501[\\qov{1:1501>.0}] \\\\"
      print "v1502[\\qov{1:1502>.0}] & x \\\\\n\\end{tabularx}\n"
      k = 1502
      continue
    }
    if (k % 250 == 7) { printf "e%d[\\qov{2:%d=}] ", k, k; continue }
    printf "v%d[\\qov{1:%d>.0}]%s", k, k, (k % 10 == 9) ? "\n\n" : " "
  }
  print "\n\\end{document}"
}' >paper.tex
run_zembu paper
[ "$(grep -c '^\\def\\@qov@tmp{' paper.qov)" = $((n + 6)) ] ||
  fail "paper.qov holds $(grep -c '^\\def\\@qov@tmp{' paper.qov) value lines, not $((n + 6))"
run_latex paper || return
expect_words paper v0[0] v9[9] v10[10] v99[99] v100[100] v101[101] v999[999] \
  v1000[1000] v1001[1001] v1499[1499] v1500[1500] v1501[1501] v1502[1502] \
  v1503[1503] v2047[2047] v2999[2999] 'e7[]' 'e2757[]'
# and every other one: each label with its own number, none missing
bad=$(tr ' ' '\n' <paper.words | awk '
  /^v[0-9]+\[/ { n++; v = $0; sub(/^v/, "", v); split(v, p, /[][]/); if (p[1] != p[2]) print }
  END { print "count", n }')
[ "$bad" = "count $((n - 12))" ] || fail "values out of place: $(head -c 300 <<<"$bad")"
forbid_text paper '??'
expect_no_warning paper
