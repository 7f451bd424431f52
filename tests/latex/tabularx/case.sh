# Values in tabularx cells and after the tables, whatever the number of trial
# passes tabularx makes.
run_zembu paper
run_latex paper || return
expect_words paper before[1] one[2] one-b[3] between1[4] \
  two-a[5] two-b[6] two-c[7] two-d[8] between2[9] \
  fa[10] fb[11] fc[12] fd[13] in-a[14] cell[15] after1[16] after2[17] reg10[5]
forbid_text paper '??'
expect_no_warning paper

# The trial passes of each table, from tabularx's own report: the tables must
# take 1, 2 and 4 trials, or the case does not test what it claims.
trials=$(awk '/^\(tabularx\) +Table Width/ { if (n) print n; n = 0; t = 1; next }
              t && /^\(tabularx\) +[0-9.]+pt/ { n++ }
              /^\(tabularx\) Reached/ { print n; n = 0; t = 0 }' paper.log | head -3 | tr '\n' ' ')
[ "$trials" = "1 2 4 " ] || fail "trial passes per table: '$trials', not '1 2 4 '"
