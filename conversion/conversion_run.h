#pragma once

// The conversion run: the file named by ChosenFileName is read line by line, every line is
// rewritten by the rules of RewriteLine (rewrite_line.h), and the result with a CR LF of its own
// goes to the same name with "+" appended, created or emptied without a question. It asks and
// reports nothing itself: the first failure leaves as an exception (EInOutError for a file) for
// the caller to show, and closing the window after a successful run is the caller's business.
// The lines go through a TDirectPass (direct_pass.h) whatever the two files are, a line longer
// than the input's range in pieces with its carry: no line is ever held whole, and the output a
// failure leaves may hold the first pieces of a line that a failed read cut short.

#include "rewrite_kernels.h"

// Runs the conversion of ChosenFileName to completion, or throws. A failed run closes the files
// it opened without writing the bytes still waiting in the output buffer, so the output holds
// exactly the whole 128-byte blocks written before the failure, and converting the same file
// again works. The lines are rewritten with kernel: the program's is the fastest this
// processor runs; the tests and the benchmark's child give each row of the table in turn, which
// the processor must run.
void ConvertChosenFile(const TRewriteKernel& kernel = FastestRewriteKernel());
