# tabularx inside tabularx, two levels deep: values in every table and after.
run_zembu paper
run_latex paper || return
expect_words paper before[1] o1[2] ia[3] ib[4] o2[5] ja[6] ka[7] jb[8] \
  o3[9] o4[10] after1[11] after2[12]
forbid_text paper '??'
expect_no_warning paper
