# The benchmark's throughput report, from its times file: one line a run with the round, the
# contender, wall seconds and processor seconds. Every figure is given as min / median / max over
# the rounds; a ratio is taken within each round first, so that a slow spell of the shared
# machine falls on both sides of it. Targets are judged on the median ratios and printed, never
# turned into an exit code. Takes mib (the corpus's size), rounds, shapes (the names of the
# shapes, "config" for the corpus) and block_kernels (the names of the block kernels that the
# processor runs, fastest first, as the kernel table gives them) as variables. The child forced
# to kernel K is the contender "child-K".

function sorted_stats(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) {
            t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
        }
    lowest = v[1]; highest = v[n]
    median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    return n
}

function three(list, format) {
    if (sorted_stats(list) == 0)
        return sprintf("%23s", "-")
    return sprintf(format " / " format " / " format, lowest, median, highest)
}

# The per-round ratios of a over b, in figure f (1 wall, 2 processor), as a list.
function ratios(a, b, f,    r, list) {
    list = ""
    for (r = 1; r <= rounds; r++)
        if ((a, r) in time && (b, r) in time && time[b, r, f] > 0)
            list = list " " time[a, r, f] / time[b, r, f]
    return list
}

# The figure f of contender name in every round, as a list.
function figures(name, f,    r, list) {
    list = ""
    for (r = 1; r <= rounds; r++)
        if ((name, r) in time)
            list = list " " time[name, r, f]
    return list
}

# A table row; without a base (the program's raw runs) the speed and ratio columns stay empty.
function row(label, name, base,    speed) {
    if (figures(name, 1) == "")
        return
    sorted_stats(figures(name, 1))
    speed = base == "" ? "      -" : sprintf("%7.0f", mib / median)
    printf "  %-34s %s  %s  %s  %s  %s\n", label, three(figures(name, 1), "%6.3f"), speed,
        base == "" ? sprintf("%23s", "-") : three(ratios(name, base, 1), "%6.2f"),
        three(figures(name, 2), "%6.3f"),
        base == "" ? sprintf("%23s", "-") : three(ratios(name, base, 2), "%6.2f")
}

# Judged on wall and on processor time apart: on a busy machine the wall ratio takes in the
# waits for a processor, while the processor ratio misses time spent waiting on the disk.
function target(label, a, b, low, high, note, missed,    wall, processor) {
    if (ratios(a, b, 1) == "")
        return
    sorted_stats(ratios(a, b, 1)); wall = median
    sorted_stats(ratios(a, b, 2)); processor = median
    printf "  %-40s %7.2f %-8s %7.2f %-8s %s\n", label, wall, verdict(wall, low, high, missed),
        processor, verdict(processor, low, high, missed), note
}

# Makes contender name: contender a less contender less_name, in each round where both ran.
function difference(name, a, less_name,    r, f) {
    for (r = 1; r <= rounds; r++)
        if ((a, r) in time && (less_name, r) in time) {
            time[name, r] = 1
            for (f = 1; f <= 2; f++)
                time[name, r, f] = time[a, r, f] - time[less_name, r, f]
        }
}

function verdict(ratio, low, high, missed) {
    return (ratio >= low && ratio <= high) ? "met" : missed
}

$2 != "" && $1 ~ /^[0-9]+$/ {
    time[$2, $1] = 1; time[$2, $1, 1] = $3; time[$2, $1, 2] = $4
}

END {
    # The program's conversion: its run on the corpus less its run on the empty input; the
    # loop's work alone, the same way.
    difference("window", "window-raw", "window-empty")
    difference("loop-net", "loop", "loop-empty")

    printf "\n== Throughput: %.1f MiB corpus, %d interleaved rounds, page cache warm ==\n", mib, rounds
    print "Each figure is min / median / max over the rounds. MiB/s is the corpus over the median wall"
    print "time. \"x loop\" is the time over the line-doubling loop's in the same round. On a shared"
    print "machine wall time includes waits for a processor; processor time does not."
    if (sorted_stats(figures("perl", 1)) < rounds)
        print "perl and GNU sed took part in the first " sorted_stats(figures("perl", 1)) " rounds only."
    printf "  %-34s %-23s  %7s  %-23s  %-23s  %s\n", "contender", "wall s", "MiB/s", "x loop (wall)",
        "processor s", "x loop (processor)"
    row("64 KiB copy loop", "copy", "loop")
    row("64 KiB line-doubling loop", "loop", "loop")
    row("  less its run on an empty input", "loop-net", "loop")
    row("conversion child", "child", "loop")
    kernel_count = split(block_kernels " line-by-line", kernel, " ")
    for (k = 1; k <= kernel_count; k++)
        row("  " kernel[k] " kernel forced", "child-" kernel[k], "loop")
    row("real program (conversion)", "window", "loop")
    row("  key press to exit", "window-raw", "")
    row("  same, empty input", "window-empty", "")
    row("perl", "perl", "loop")
    row("GNU sed", "sed", "loop")

    print "\nThe conversion child in other conditions; \"x child\" is the time over the plain child's:"
    printf "  %-34s %-23s  %7s  %-23s  %-23s  %s\n", "contender", "wall s", "MiB/s", "x child (wall)",
        "processor s", "x child (processor)"
    row("lead bytes of GBK set", "lead", "child")
    row("upper halves dirty at start", "dirty", "child")
    row("  and again after each read/write", "again", "child")

    print "\nTargets, on the median of the per-round ratios:"
    printf "  %-40s %-16s %-16s %s\n", "ratio", "   wall", "   processor", "target"
    target("real program / line-doubling loop", "window", "loop", 0, 1.1, "<= 1.1 (goal 0.9)", "MISSED")
    target("  the loop less its empty run", "window", "loop-net", 0, 1.1, "the same, both less an empty run", "MISSED")
    target("real program / conversion child", "window", "child", 1 / 1.1, 1.1, "within 1.1 either way", "MISSED")
    target("perl / real program", "perl", "window", 20, 1e9, ">= 20", "MISSED")
    target("GNU sed / real program", "sed", "window", 40, 1e9, ">= 40", "MISSED")
    # Each kernel after the fastest is what a processor without the ones before it runs.
    for (k = 2; k <= kernel_count; k++)
        target(kernel[k] " kernel / line-doubling loop", "child-" kernel[k], "loop", 0, 2.5,
            "<= 2.5 (where it is the fastest)", "MISSED")
    target("lead bytes of GBK / conversion child", "lead", "child", 0, 1.5, "<= 1.5", "MISSED")
    target("upper halves dirty / conversion child", "dirty", "child", 0, 1.15, "<= 1.15", "PENALTY")
    target("dirtied again / conversion child", "again", "child", 0, 1.15, "<= 1.15", "PENALTY")

    shape_table()
}

# A shape's contender: the corpus's own rows for "config", "SHAPE:NAME" for the others.
function of(shape, name) {
    return shape == "config" ? name : shape ":" name
}

# The shape table's kernel columns: each block kernel after the fastest against the fastest,
# with its target, and the slowest block kernel against the line-by-line one, which shows what
# a block kernel gains where no faster one runs.
function kernel_columns(shape,    k, columns, first, last) {
    columns = ""
    first = "child-" kernel[1]
    for (k = 2; k < kernel_count; k++)
        columns = columns sprintf("  %s %-8s", three(ratios(of(shape, "child-" kernel[k]), of(shape, first), 1), "%5.2f"),
            sorted_stats(ratios(of(shape, "child-" kernel[k]), of(shape, first), 1)) ? verdict(median, 0, 1.5, "MISSED") : "")
    if (kernel_count > 1) {
        last = "child-" kernel[kernel_count - 1]
        columns = columns "  " three(ratios(of(shape, last), of(shape, "child-line-by-line"), 1), "%5.2f")
    }
    return columns
}

function kernel_headings(    k, headings) {
    headings = ""
    for (k = 2; k < kernel_count; k++)
        headings = headings sprintf("  %-23s %-8s", kernel[k] " / " kernel[1] " (wall)", "")
    if (kernel_count > 1)
        headings = headings sprintf("  %-23s", kernel[kernel_count - 1] " / line-by-line (wall)")
    return headings
}

function shape_table(    count, list, i, shape, base, net, loop) {
    count = split(shapes, list, " ")
    if (count == 0)
        return
    for (i = 1; i <= count; i++) {
        shape = list[i]
        if (shape == "config")
            continue
        difference(shape ":window", shape ":window-raw", "shapes:window-empty")
        difference(shape ":loop-net", shape ":loop", "shapes:loop-empty")
    }
    print "\n== Shapes: the real program (key press to exit, less an empty input) =="
    print "Ratios within each round, min / median / max; \"loop\" is the 64 KiB line-doubling loop on the"
    print "same bytes (from the same pipe or file for standard input); a kernel over another is the child"
    print "forced to each. Targets: real program / loop <= 1.5 (goal 1.0), a slower block kernel / the"
    print "fastest <= 1.5."
    print "\"net loop\" is the loop less its run on an empty input, its start and end: both sides the same way."
    print "The slowest block kernel / line-by-line, no target, shows what it gains where no faster one runs."
    printf "  %-11s %9s  %-23s %-8s %-23s  %-23s %-8s  %-23s%s\n", "shape", "loop s",
        "real / loop (wall)", "", "real / loop (processor)", "real / net loop (wall)", "", "real / perl (wall)",
        kernel_headings()
    for (i = 1; i <= count; i++) {
        shape = list[i]
        if (figures(of(shape, "loop"), 1) == "")
            continue
        sorted_stats(figures(of(shape, "loop"), 1))
        loop = median
        base = sorted_stats(ratios(of(shape, "window"), of(shape, "loop"), 1)) ? median : -1
        net = sorted_stats(ratios(of(shape, "window"), of(shape, "loop-net"), 1)) ? median : -1
        printf "  %-11s %9.3f  %s %-8s %s  %s %-8s  %s%s\n", shape, loop,
            three(ratios(of(shape, "window"), of(shape, "loop"), 1), "%5.2f"),
            base < 0 ? "" : verdict(base, 0, 1.5, "MISSED"),
            three(ratios(of(shape, "window"), of(shape, "loop"), 2), "%5.2f"),
            three(ratios(of(shape, "window"), of(shape, "loop-net"), 1), "%5.2f"),
            net < 0 ? "" : verdict(net, 0, 1.5, "MISSED"),
            three(ratios(of(shape, "window"), of(shape, "perl"), 1), "%5.3f"),
            kernel_columns(shape)
    }
    if (kernel_count == 1)
        print "  (no block kernel on this processor: the kernel columns are left out)"
}
