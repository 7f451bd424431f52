# The physics example of the writer's guide, as it stands there: the
# constants of the SI over several lines with comments, scientific notation
# and significant digits in text and in mathematics, the mean and the
# standard deviation of a series, and degrees.
run_zembu paper
[ -s zembu-paper.out ] && grep -q warning zembu-paper.out && fail "zembu warned: $(cat zembu-paper.out)"
run_latex paper || return
expect_packed paper 'λ=532nm' 'E=hc/λ=3.734×10−19J' '225kJ' 'kBT=4.05×10−21J' 'E/kBT=92.3' \
  'of0.75m' 'Tm=1.7388s' 'deviationof0.0022s' '=9.794m/s2' 'takes0.50of'
forbid_text paper '??' 'e-19' 'e-21'
expect_no_warning paper
# the example is the guide's, line for line
sed -n '/^\\qovf{% the constants/,/^A slope/p' paper.tex >example.tex
[ "$(wc -l <example.tex)" -gt 10 ] || fail "the example was not found in paper.tex"
while IFS= read -r line; do
  grep -qxF -- "$line" "$srcdir/docs/latex.md" || fail "docs/latex.md lacks the line: $line"
done <example.tex
