#!/usr/bin/env bash
# The conversion's benchmark. It writes a deterministic config-like corpus and times, in
# interleaved rounds, the real program converting it (started under Xvfb, the file chosen in its
# file dialog, "Заменить" pressed with xdotool), the conversion child that converts without a
# window (also forced to each rewrite kernel), two 64 KiB floors, perl and GNU sed; then the
# peak memory of a large input and of one line as long, and single long lines of growing
# length. Then the other shapes a user brings (Chinese text in GBK under zh_CN.GBK, Japanese in
# Shift-JIS under ja_JP.SJIS, lines of 20 KiB, 1 MiB and 64 MiB, standard input from a pipe and
# from a file), each through the real program beside the line-doubling loop, perl, and the child
# forced to each block kernel, in rounds of their own. Every output is compared byte for byte
# with a reference, and the exit code is 1 when one differs, or when the conversion leaves the
# vector registers' upper halves dirty (a state, not a speed). Speeds are reported against their
# targets, never asserted.
#
# The program is timed from outside, as it reads no environment and has no benchmark mode: from
# the key press to the process's exit, less the same for an empty input in the same round, which
# carries the fixed cost of handling the key, closing the window and ending the process. Its
# processor time is taken the same way (what the process had used at the key press, against
# what it had used at its exit). The line-doubling loop's own start and end are in its time: a
# few milliseconds, which on a fast machine is a sixth of the loop on some shapes. So its run on
# an empty input is timed too, and the ratios are also given with that taken off the loop.
#
# usage: measure.sh BUILD_FOLDER [--quick] [--rounds N] [--corpus-mib N] [--large-mib N]
#                                [--line-mib N] [--shape-mib N] [--tmp DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<EOF
usage: $0 BUILD_FOLDER [options]
  --quick         a short run: 32 MiB corpus and shapes, 128 MiB large input, 8 MiB lines,
                  3 rounds (perl in the first alone on the shapes)
  --rounds N      interleaved rounds (default 5; perl and sed take part in three at most)
  --corpus-mib N  size of the corpus that is timed (default 256)
  --large-mib N   at least this much input for the peak-memory run (default 1024)
  --line-mib N    longest single line; N/4 and N/2 are run too (default 32)
  --shape-mib N   size of each other shape (default 64; the 64 MiB lines take at least 64)
  --tmp DIR       where the scratch folder is made (default \$TMPDIR or /tmp)
EOF
    exit "$1"
}

(($# >= 1)) || usage 2
build=$(cd "$1" && pwd)
shift
rounds=5 corpus_mib=256 large_mib=1024 line_mib=32 shape_mib=64 shape_peer_rounds=3
while (($# > 0)); do
    case $1 in
    --quick) rounds=3 corpus_mib=32 large_mib=128 line_mib=8 shape_mib=32 shape_peer_rounds=1 ;;
    --rounds | --corpus-mib | --large-mib | --line-mib | --shape-mib | --tmp)
        (($# >= 2)) || usage 2
        [[ $1 == --tmp || $2 =~ ^[1-9][0-9]*$ ]] || usage 2
        case $1 in
        --rounds) rounds=$2 ;; --corpus-mib) corpus_mib=$2 ;; --large-mib) large_mib=$2 ;;
        --line-mib) line_mib=$2 ;; --shape-mib) shape_mib=$2 ;; --tmp) export TMPDIR=$2 ;;
        esac
        shift ;;
    -h | --help) usage 0 ;;
    *) usage 2 ;;
    esac
    shift
done

for tool in Xvfb xdotool setxkbmap import perl sed cmp md5sum /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing" >&2; exit 2; }
done
for locale in zh_CN.gbk ja_JP.sjis; do
    locale -a | grep -qx "$locale" || { echo "measure.sh: no locale $locale (scripts/bench.sh makes it)" >&2; exit 2; }
done
readonly bench="$build/bench"
for program in "$build/zamena" "$bench/zamena_bench_convert" "$bench/zamena_bench_long_lines"; do
    [[ -x $program ]] || { echo "measure.sh: no $program (scripts/bench.sh builds it)" >&2; exit 2; }
done

# The conversion's rules, as perl and as GNU sed say them. Both read lines ending at LF or
# CR LF, drop every other CR, cut a line at its first NUL, apply the five rules in order and end a
# non-empty result with CR LF CR LF, an empty one with CR LF. Only perl knows the byte 26 and the
# empty input; the sed script needs an input that ends with a line end, as the corpus does.
readonly perl_rules='
binmode STDIN;
binmode STDOUT;
$/ = "\n";
my $lines = 0;
while (<STDIN>) {
    my $last = s/\x1a.*//s;
    last if $last && $_ eq "" && $lines;
    $lines++;
    chomp;
    tr/\r//d;
    s/\0.*//s;
    s/  / /g;
    s/  / /g;
    s/# /;/g;
    s/#/;/g;
    s/;\//\//g;
    print $_ eq "" ? "\r\n" : "$_\r\n\r\n";
    last if $last;
}
print "\r\n" unless $lines;'
readonly sed_rules='s/\r//g
s/\x00.*//
/^$/{
  s/^/\r/
  b
}
s/  / /g
s/  / /g
s/# /;/g
s/#/;/g
s/;\//\//g
s/$/\r\n\r/'

export LC_ALL=C  # the text tools treat every byte as one character
source "$root/tests/e2e/e2e_lib.sh"
# The scratch folder, the display and whatever runs on it go when the benchmark ends or is
# interrupted; the screenshot of a failure in the window stays in the build folder.
e2e_begin bench 7200 "$build/zamena" none "$bench/shots"
e2e_shot() { :; }  # photos of every step cost a second a run; a failure still leaves one
data=$E2E_FILES
times=$E2E_WORK/times  # one line a run: round, contender, wall seconds, processor seconds
ticks=$(getconf CLK_TCK)
failures=0

phase() { echo "[${SECONDS}s] $*" >&2; }

# Processor time is what this shell's builtin times says of its children that have ended and
# been waited for (to the millisecond, finer than /usr/bin/time's hundredths). The builtin runs
# in this shell itself, as in a subshell it would count the subshell's children, and no other
# child may end between the two readings.
take_times() { times >"$E2E_WORK/$1"; }  # before|after

children_seconds() {  # before|after
    awk 'NR == 2 { split($1, user, /[ms]/); split($2, kernel, /[ms]/)
                   print user[1] * 60 + user[2] + kernel[1] * 60 + kernel[2] }' "$E2E_WORK/$1"
}

# Adds one run of contender NAME to the times: the wall seconds from START to END, and the
# processor seconds between the two readings of the times less what the run had used before.
record() {  # NAME START END USED_BEFORE
    local before after
    before=$(children_seconds before)
    after=$(children_seconds after)
    awk -v round="$round" -v name="$1" -v start="$2" -v end="$3" -v used="$4" -v before="$before" \
        -v after="$after" 'BEGIN { printf "%s %s %.6f %.3f\n", round, name, end - start, after - before - used }' \
        >>"$times"
}

# Runs COMMAND and records it as contender NAME. Redirections on the call apply to the command.
timed() {  # NAME COMMAND...
    local name=$1 start end status=0
    shift
    take_times before
    start=$EPOCHREALTIME
    "$@" || status=$?
    end=$EPOCHREALTIME
    take_times after
    ((status == 0)) || e2e_fail "$name ended with exit code $status"
    record "$name" "$start" "$end" 0
}

# The peak resident memory of the conversion child converting FILE, in KiB, from /usr/bin/time.
peak_kib() {  # FILE
    /usr/bin/time -f "%M" -o "$E2E_WORK/usage" "$bench/zamena_bench_convert" "$1" \
        || e2e_fail "converting $1 failed: $(head -n 1 "$E2E_WORK/usage")"
    cat "$E2E_WORK/usage"
}

# Compares OUTPUT with EXPECTED (a file, or a command's output when EXPECTED is "-" and the
# command follows), counts a difference, and removes OUTPUT: kept, the outputs of every round
# would fill the page cache and keep the disk busy writing them back during later rounds.
check() {  # WHAT OUTPUT EXPECTED|- [COMMAND...]
    local what=$1 output=$2 expected=$3
    shift 3
    if [[ $expected == - ]]; then
        "$@" | cmp -s - "$output" || expected=""
    else
        cmp -s "$expected" "$output" || expected=""
    fi
    if [[ -z $expected ]]; then
        echo "OUTPUT CHECK FAILED: $what (round $round)" >&2
        failures=$((failures + 1))
    fi
    rm -f "$output"
}

# The real program converting FILE of the data folder, timed from the key press on "Заменить"
# to its exit. Its processor time over the same span is its whole processor time, which this
# shell learns when it waits for the program, less what it had used at the key press; xdotool's
# own share falls in the empty input's run as well. The data folder is the program's current
# folder, where its file dialog opens, so the name alone is typed: typing is slow and untimed,
# but adds up over the rounds. A lost key would leave the program waiting: a watchdog bounds the
# wait for its exit.
readonly window_limit=600
window_run() {  # NAME FILE
    rm -f "$data/$2+"
    e2e_start_program
    e2e_choose_file "$2" Return  # "Выбор файла" has the focus at start
    window_convert "$1"
}

# The same with no file chosen: the program started with FILE as its standard input, through a
# pipe (cat's share of the processor time falls in the run) or redirected; the output is "+".
window_stdin_run() {  # NAME FILE pipe|file
    rm -f "$data/+"
    if [[ $3 == pipe ]]; then
        # shellcheck disable=SC2002  # the pipe is the point
        cat "$2" | e2e_run_program &
    else
        e2e_run_program <"$2" &
    fi
    e2e_wait_for_start
    window_convert "$1"
}

window_convert() {  # NAME
    local name=$1 used_at_key watchdog ended status=0 start end
    e2e_keys_to_main Tab            # to "Заменить"
    used_at_key=$(awk -v ticks="$ticks" '{ print ($14 + $15) / ticks }' "/proc/$E2E_PROGRAM_PID/stat")
    sleep "$window_limit" &
    watchdog=$!
    take_times before
    start=$EPOCHREALTIME
    xdotool key --delay 0 Return
    wait -n -p ended "$E2E_PROGRAM_PID" "$watchdog" || status=$?
    end=$EPOCHREALTIME
    take_times after
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    [[ $ended == "$E2E_PROGRAM_PID" ]] || e2e_fail "the program did not end within ${window_limit}s of the key"
    E2E_PROGRAM_PID=""
    ((status == 0)) || e2e_fail "the program ended with exit code $status"
    record "$name" "$start" "$end" "$used_at_key"
}

# The conversion child forced to each rewrite kernel: the line-by-line one always, the block
# kernels of the table where the processor has them, fastest first (the child lists them). The
# report takes their names from here.
block_kernels=$("$bench/zamena_bench_convert" --kernels | sed '/^line-by-line$/d' | tr '\n' ' ')

dirty_upper_state=no
grep -qw avx2 /proc/cpuinfo && dirty_upper_state=yes

# perl and GNU sed take most of a round; their ratios are far from the rest and need no more
# than three rounds. perl's output of the first round is the reference for every other output.
readonly peer_rounds=3

measure_round() {
    local corpus=$data/corpus.conf
    phase "round $round/$rounds"
    if ((round <= peer_rounds)); then
        timed perl perl -e "$perl_rules" <"$corpus" >"$data/perl.out"
        if ((round == 1)); then
            mv "$data/perl.out" "$data/reference.out"
        else
            check "perl" "$data/perl.out" "$data/reference.out"
        fi
        timed sed sed -e "$sed_rules" <"$corpus" >"$data/sed.out"
        check "GNU sed" "$data/sed.out" "$data/reference.out"
    fi
    timed loop "$bench/zamena_bench_floor" double "$corpus" "$data/double.out"
    check "line-doubling loop" "$data/double.out" "$data/doubled.out"
    timed loop-empty "$bench/zamena_bench_floor" double "$data/empty.conf" "$data/double.out"
    check "line-doubling loop, empty input" "$data/double.out" - printf ''
    window_run window-empty empty.conf
    check "real program, empty input" "$data/empty.conf+" - printf '\r\n'
    window_run window-raw window.conf
    check "real program" "$data/window.conf+" "$data/reference.out"
    timed child "$bench/zamena_bench_convert" "$corpus"
    check "conversion child" "$corpus+" "$data/reference.out"
    for kernel in line-by-line $block_kernels; do
        timed "child-$kernel" "$bench/zamena_bench_convert" --kernel "$kernel" "$data/$kernel.conf"
        check "conversion child, $kernel kernel" "$data/$kernel.conf+" "$data/reference.out"
    done
    timed lead "$bench/zamena_bench_convert" --codeset GBK "$data/lead.conf"
    check "conversion child with lead bytes" "$data/lead.conf+" "$data/reference.out"
    if [[ $dirty_upper_state == yes ]]; then
        timed dirty env LD_PRELOAD="$bench/zamena_bench_dirty_once.so" \
            "$bench/zamena_bench_convert" "$data/dirty.conf" 2>"$E2E_WORK/dirty.log"
        check "conversion child, upper halves dirty" "$data/dirty.conf+" "$data/reference.out"
        timed again env LD_PRELOAD="$bench/zamena_bench_dirty_again.so" \
            "$bench/zamena_bench_convert" "$data/again.conf" 2>"$E2E_WORK/again.log"
        check "conversion child, upper halves dirtied again" "$data/again.conf+" "$data/reference.out"
    fi
    timed copy "$bench/zamena_bench_floor" copy "$corpus" "$data/copy.out"
    check "copy loop" "$data/copy.out" "$corpus"
}

phase "writing the $corpus_mib MiB corpus, and with perl its lines doubled"
"$bench/zamena_bench_corpus" $((corpus_mib << 20)) "$data/corpus.conf"
for name in window lead dirty again line-by-line $block_kernels; do
    ln "$data/corpus.conf" "$data/$name.conf"  # the same bytes under a name of its own per output
done
: >"$data/empty.conf"
perl -pe 's/\n/\r\n\r\n/' <"$data/corpus.conf" >"$data/doubled.out"
corpus_bytes=$(stat -c %s "$data/corpus.conf")

for ((round = 1; round <= rounds; round++)); do
    measure_round
done

phase "peak memory"
empty_kib=$(peak_kib "$data/empty.conf")
check "conversion child, empty input" "$data/empty.conf+" - printf '\r\n'
copies=$(((large_mib + corpus_mib - 1) / corpus_mib))
for ((copy = 0; copy < copies; copy++)); do cat "$data/corpus.conf"; done >"$data/large.conf"
large_kib=$(peak_kib "$data/large.conf")
check "conversion child, large input" "$data/large.conf+" - \
    bash -c 'for ((copy = 0; copy < $1; copy++)); do cat "$2"; done' - "$copies" "$data/reference.out"
rm -f "$data/large.conf"
# One line as long as the large input: the conversion goes on with a line from one read to the
# next, so it must take no more memory either. The line-by-line kernel's output is the reference.
"$bench/zamena_bench_corpus" --shape "line-$((copies * corpus_mib << 20))" $((copies * corpus_mib << 20)) \
    "$data/line.txt"
line_kib=$(peak_kib "$data/line.txt")
ln "$data/line.txt" "$data/lines.txt"
"$bench/zamena_bench_convert" --kernel line-by-line "$data/lines.txt"
check "conversion child, one large line" "$data/line.txt+" "$data/lines.txt+"
# The same line from a named FIFO, and into an output that is no regular file (a link to the null
# device, which the reading side of a FIFO would be as well): neither may hold it either.
mkfifo "$data/line.fifo"
cat "$data/line.txt" >"$data/line.fifo" &
fifo_kib=$(peak_kib "$data/line.fifo")
wait $!
check "conversion child, one large line from a FIFO" "$data/line.fifo+" "$data/lines.txt+"
ln -s /dev/null "$data/line.txt+"
device_kib=$(peak_kib "$data/line.txt")
rm -f "$data/line.txt" "$data/line.txt+" "$data/line.fifo" "$data/lines.txt" "$data/lines.txt+"

phase "one long line"
long_line_rounds=$((rounds < 3 ? rounds : 3))
long_lines=$E2E_WORK/long-lines
TMPDIR=$E2E_WORK "$bench/zamena_bench_long_lines" "$line_mib" "$long_line_rounds" >"$long_lines" \
    || { echo "OUTPUT CHECK FAILED: one long line" >&2; failures=$((failures + 1)); }

# The other shapes. Each is timed as the config-like corpus is, in rounds of their own: the real
# program (less its run on an empty input in the same round), the line-doubling loop and perl on
# the same bytes (from the same pipe or file for standard input), and the child forced to the
# line-by-line kernel and to each block kernel. The double-byte text runs under its locale, the child with its lead bytes.
# Outputs are compared by their MD5 sums with perl's of the first round, so that the shapes need
# no room for reference files.
readonly shapes="gbk sjis line20k line1m line64m stdin-pipe stdin-file"
shape_file() { case $1 in stdin-*) echo "$data/corpus.conf" ;; *) echo "$data/shape-$1.txt" ;; esac; }
shape_locale() { case $1 in gbk) echo zh_CN.GBK ;; sjis) echo ja_JP.SJIS ;; *) echo "" ;; esac; }
shape_codeset() { case $1 in gbk) echo GBK ;; sjis) echo SHIFT_JIS ;; *) echo "" ;; esac; }
declare -A shape_sum doubled_sum

check_sum() {  # WHAT OUTPUT SUM
    if [[ $(md5sum <"$2") != "$3" ]]; then
        echo "OUTPUT CHECK FAILED: $1 (round $round)" >&2
        failures=$((failures + 1))
    fi
    rm -f "$2"
}

# Runs the command with the shape's input as its standard input: from a pipe for stdin-pipe.
with_input() {  # SHAPE COMMAND...
    local shape=$1
    shift
    if [[ $shape == stdin-pipe ]]; then
        # shellcheck disable=SC2002  # the pipe is the point
        cat "$(shape_file "$shape")" | "$@"
    else
        "$@" <"$(shape_file "$shape")"
    fi
}

shape_round() {  # SHAPE
    local shape=$1 file codeset child_args=() kernel
    file=$(shape_file "$shape")
    codeset=$(shape_codeset "$shape")
    [[ -z $codeset ]] || child_args=(--codeset "$codeset")
    if ((round <= shape_peer_rounds)); then
        timed "$shape:perl" with_input "$shape" perl -e "$perl_rules" >"$data/perl.out"
        if ((round == 1)); then
            shape_sum[$shape]=$(md5sum <"$data/perl.out")
            rm -f "$data/perl.out"
        else
            check_sum "perl, $shape" "$data/perl.out" "${shape_sum[$shape]}"
        fi
    fi
    timed "$shape:loop" with_input "$shape" "$bench/zamena_bench_floor" double /dev/stdin "$data/double.out"
    check_sum "line-doubling loop, $shape" "$data/double.out" "${doubled_sum[$shape]}"
    # The character set of the shape's locale, whose lead bytes the program takes; its messages
    # stay English, so that the file dialog is found by its title.
    E2E_PROGRAM_ENV=()
    [[ -z $(shape_locale "$shape") ]] || E2E_PROGRAM_ENV=(LC_ALL= LANG=C.UTF-8 "LC_CTYPE=$(shape_locale "$shape")")
    case $shape in
    stdin-pipe) window_stdin_run "$shape:window-raw" "$file" pipe ;;
    stdin-file) window_stdin_run "$shape:window-raw" "$file" file ;;
    *) window_run "$shape:window-raw" "$(basename "$file")" ;;
    esac
    E2E_PROGRAM_ENV=()
    case $shape in
    stdin-*) check_sum "real program, $shape" "$data/+" "${shape_sum[$shape]}" ;;
    *) check_sum "real program, $shape" "$file+" "${shape_sum[$shape]}" ;;
    esac
    for kernel in line-by-line $block_kernels; do
        case $shape in
        stdin-*)
            (cd "$data" && timed "$shape:child-$kernel" with_input "$shape" "$bench/zamena_bench_convert" \
                --kernel "$kernel" -)
            check_sum "conversion child, $kernel kernel, $shape" "$data/+" "${shape_sum[$shape]}" ;;
        *)
            timed "$shape:child-$kernel" "$bench/zamena_bench_convert" "${child_args[@]}" --kernel "$kernel" "$file"
            check_sum "conversion child, $kernel kernel, $shape" "$file+" "${shape_sum[$shape]}" ;;
        esac
    done
}

phase "writing the other shapes ($shape_mib MiB each)"
for shape in $shapes; do
    case $shape in
    gbk | sjis) "$bench/zamena_bench_corpus" --shape "$shape" $((shape_mib << 20)) "$(shape_file "$shape")" ;;
    line20k) "$bench/zamena_bench_corpus" --shape line-20480 $((shape_mib << 20)) "$(shape_file "$shape")" ;;
    line1m) "$bench/zamena_bench_corpus" --shape line-1048576 $((shape_mib << 20)) "$(shape_file "$shape")" ;;
    line64m) "$bench/zamena_bench_corpus" --shape line-67108864 $(((shape_mib > 64 ? shape_mib : 64) << 20)) \
        "$(shape_file "$shape")" ;;
    esac
    doubled_sum[$shape]=$(perl -pe 's/\n/\r\n\r\n/' <"$(shape_file "$shape")" | md5sum)
done
: >"$data/empty.txt"
for ((round = 1; round <= rounds; round++)); do
    phase "shapes, round $round/$rounds"
    window_run shapes:window-empty empty.txt
    check "real program, empty input" "$data/empty.txt+" - printf '\r\n'
    timed shapes:loop-empty "$bench/zamena_bench_floor" double /dev/stdin "$data/double.out" <"$data/empty.txt"
    check "line-doubling loop, empty input" "$data/double.out" - printf ''
    for shape in $shapes; do
        shape_round "$shape"
    done
done

awk -v mib="$(awk -v b="$corpus_bytes" 'BEGIN { print b / 1048576 }')" -v rounds="$rounds" \
    -v shapes="config $shapes" -v block_kernels="$block_kernels" -f "$root/bench/report.awk" "$times"

printf '\n== Peak memory (the conversion child, as /usr/bin/time reports it) ==\n'
awk -v empty="$empty_kib" -v large="$large_kib" -v line="$line_kib" -v fifo="$fifo_kib" -v device="$device_kib" \
    -v bytes=$((corpus_bytes * copies)) -v line_mib=$((copies * corpus_mib)) '
function row(what, mib, target) {
    printf "  %-38s %8.2f MiB", what, mib
    if (target)
        printf "   target < %2d MiB  %s", target, mib < target ? "met" : "MISSED"
    printf "\n"
}
BEGIN {
    row("empty input", empty / 1024)
    row(sprintf("%.0f MiB input", bytes / 1048576), large / 1024)
    row("difference", (large - empty) / 1024, 8)
    row(line_mib " MiB single line", line / 1024, 16)
    row(line_mib " MiB single line from a FIFO", fifo / 1024, 16)
    row(line_mib " MiB single line into /dev/null", device / 1024, 16)
}'

printf '\n== One long line (ns per byte, median of %d) ==\n' "$long_line_rounds"
cat "$long_lines"
echo "  Linear time shows as the same ns/byte at every length of a kind."

if [[ $dirty_upper_state == yes ]]; then
    printf '\nThe dirtying preloads reported: "%s" and "%s".\n' "$(tail -n 1 "$E2E_WORK/dirty.log")" \
        "$(tail -n 1 "$E2E_WORK/again.log")"
    # Whether the conversion cleans the state that something else dirtied, told apart from
    # whether this processor charges for it: the read and write calls of a conversion that
    # cleans it per line find it clean, bar the few that follow another call in the same line.
    read -r found calls < <(sed -nE 's/.*found dirty at ([0-9]+) of ([0-9]+) .*/\1 \2/p' "$E2E_WORK/again.log")
    if ((found * 10 > calls)); then
        printf 'PENALTY: the conversion leaves the upper halves dirty (%d of %d calls found them so);\n' \
            "$found" "$calls"
        echo "processors that charge for the switch to legacy SSE code pay it throughout the run."
        failures=$((failures + 1))
    else
        printf 'The conversion cleans the upper halves: %d of %d calls found them dirty.\n' "$found" "$calls"
    fi
else
    printf '\nThe processor has no AVX2: the rows with the upper halves dirty were not run.\n'
fi
if ((failures == 0)); then
    printf '\nAll checks passed.\n'
else
    printf '\n%d CHECKS FAILED (listed above).\n' "$failures"
    exit 1
fi
