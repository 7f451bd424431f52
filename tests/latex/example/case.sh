# The example of examples/ typesets with its values. (Keep the expected text in
# step with examples/paper.tex.)
cp "$srcdir/examples/paper.tex" "$srcdir/examples/chapter.tex" .
run_zembu paper
run_latex paper || return
expect_packed paper 'The sides are 3.5 m and 1.25 m, so the area is 4.375 m2 and the diagonal 3.72 m.'
expect_packed paper 'A circle of diameter 3.72 m has the circumference 11.68 m'
forbid_text paper '??'
expect_no_warning paper
