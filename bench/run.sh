#!/usr/bin/env bash
# Times tolvane on a 256 MiB listing side by side with
#   - dd copying the listing in 128 KiB blocks: the copy floor, since the
#     tool reads the same bytes and writes fewer,
#   - dd copying the listing in 1 KiB blocks,
#   - dd writing as many bytes as the result holds from /dev/zero in 1 KiB
#     blocks: the floor for any run that must write its result that way,
#   - an awk one-liner that keeps the same lines (mawk where it is installed),
#   - cut -c9-80, the fastest thing a user might reach for instead (it
#     neither selects nor trims),
# then the word variant of the scanning code (TOLVANE_SCAN=plain, what a
# processor without vectors runs) against the copy floor, the tool on a
# listing with a 1 GiB sparse tail of NUL filler against dd reading it in
# 64 KiB blocks, the instructions the tool takes a listing line under
# callgrind (where valgrind is installed), its own variant's and the word
# variant's, and the tool's peak memory for a 1 MiB listing, the 256 MiB
# one and a listing of one 256 MiB line.
#
#     bash bench/run.sh [ROUNDS]     (at least 5; 7 by default)
#
# Shared machines are noisy, so the commands run in turns, in the opposite
# order every other round, and the figures that count are the per-round
# ratios to the tool's time: their min, median and max, of wall time and,
# for the copy floor, of CPU time too. The goals are checked on the medians.
# Every timing runs in two regimes, each printed: into a fresh result (each
# output removed before its run) and over an existing one (each command
# cuts what its last run left), which on ext4 costs a cut and a flush at
# the close, and changes the ratios. Nothing here gates CI.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
if ((rounds < 5)); then
    echo "run.sh: at least 5 rounds" >&2
    exit 2
fi
mib=$((1024 * 1024))

# The tool as a user builds it, through the run preset (no tests), and of
# that build the tool alone: the benchmark waits for nothing else.
(cd "$repo" && cmake --preset run >/dev/null && cmake --build --preset run --target tolvane >/dev/null)
tool=$repo/build-run/tolvane

# The big listing, dd's copy, the floor's file and the results take about
# 1.1 GiB at once.
if [ "$(df -Pk /tmp | awk 'NR == 2 { print $4 }')" -lt $((1400 * 1024)) ]; then
    echo "run.sh: less than 1.4 GiB free in /tmp" >&2
    exit 1
fi
work=$(mktemp -d /tmp/tolvane-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"${CXX:-c++}" -std=c++20 -O2 -o make_listing "$repo/bench/make_listing.cpp"

if [ ! -x /usr/bin/time ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing GNU time for the memory figures"
    apt-get install -y -qq time >/dev/null ||
        { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi
if [ ! -x /usr/bin/time ]; then
    echo "run.sh: /usr/bin/time (GNU time) is needed for the memory figures:" \
        "install the package time (apt install time)" >&2
    exit 1
fi

awk_name="awk"
command -v mawk >/dev/null && awk_name=mawk
blanks=$(printf '%80s' '')
# The same rule as the tool's: the text ends at a CR, the line counts as 80
# columns padded with blanks, and a selected line with no text gives one blank.
filter='{ sub(/\r.*/, ""); l = substr($0 blanks, 1, 80) }
substr(l, 1, 2) == "  " && substr(l, 6, 1) != " " && substr(l, 7, 2) == "  " {
    t = substr(l, 9, 72); sub(/ +$/, "", t); printf "%s\r\n", t == "" ? " " : t }'

./make_listing $mib >small.lst
./make_listing $((256 * mib)) >big.lst
"$tool" small.x >/dev/null
"$awk_name" -v blanks="$blanks" "$filter" small.lst >small.awk
cmp small.fr small.awk # the tool and awk must agree, or the race is meaningless
"$tool" big.x >/dev/null
result_blocks=$((($(stat -c %s big.fr) + 1023) / 1024))

run_tool() { "$tool" big.x >/dev/null; }
run_copy() { dd if=big.lst of=copy bs=128k status=none; }
run_dd() { dd if=big.lst of=copy bs=1024 status=none; }
run_floor() { dd if=/dev/zero of=floor bs=1024 count=$result_blocks status=none; }
run_awk() { "$awk_name" -v blanks="$blanks" "$filter" big.lst >big.awk; }
run_cut() { cut -c9-80 big.lst >big.cut; }

# Runs "$3"... and adds its wall time and its CPU time (user and system),
# in milliseconds, to the lists named $2. Into a fresh result ($regime
# fresh) the output file $1 is removed first, so that no run pays for
# cutting the previous run's output; over an existing one it is left for
# the run to cut, as a user's second run over the same listing does. On
# ext4 the two differ: the cut frees the old file's blocks, and the close
# of a file that was cut flushes the new one.
declare -A times=() cpu=()
regime=fresh
timed() {
    [ "$regime" = fresh ] && rm -f "$1"
    local TIMEFORMAT='%3R %3U %3S' wall user system
    { time "${@:3}" 2>&4; } 4>&2 2>"$work/timed"
    read -r wall user system <"$work/timed"
    times[$2]+="$(awk -v w="$wall" 'BEGIN { print w * 1000 }') "
    cpu[$2]+="$(awk -v u="$user" -v s="$system" 'BEGIN { print (u + s) * 1000 }') "
}
regime_name() {
    if [ "$regime" = fresh ]; then echo "into a fresh result"; else echo "over an existing result"; fi
}

# Prints min, median and max of the per-round ratios tool/$1 of the times
# in the array named $3 (times by default), and sets $median to the
# median, unrounded.
ratios() {
    local -n list=${3:-times}
    local line
    line=$(paste <(tr ' ' '\n' <<<"${list[tool]}") <(tr ' ' '\n' <<<"${list[$1]}") |
        awk 'NF == 2 && $2 > 0 { print $1 / $2 }' | sort -g |
        awk '{ v[NR] = $1 } END {
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.2f %.6f %.2f", v[1], m, v[NR] }')
    read -r low median high <<<"$line"
    printf '  tolvane / %-26s min %5s  median %5.2f  max %5s\n' "$2" "$low" "$median" "$high"
}
# Prints "goal met" or "goal missed" for $1 against the bound $3 ($2 is
# "<=" or ">=").
verdict() {
    if awk -v v="$1" -v b="$3" -v op="$2" 'BEGIN { exit !(op == "<=" ? v <= b : v >= b) }'; then
        echo "  goal met:    $4"
    else
        echo "  goal missed: $4"
    fi
}
median_seconds() {
    tr ' ' '\n' <<<"${times[$1]}" | awk 'NF' | sort -g | awk '{ v[NR] = $1 } END {
        printf "%.3f s", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e3 }'
}

cat big.lst >/dev/null # the page cache holds the listing from here on
echo "$rounds rounds on $(nproc) cores, $(date -u +%Y-%m-%d)"
steps=("big.fr tool run_tool" "copy copy run_copy" "copy dd run_dd" "floor floor run_floor"
    "big.awk awk run_awk" "big.cut cut run_cut")
for regime in fresh existing; do
    times=() cpu=()
    # Over an existing result, every command finds the output of its own
    # last run: one run each first leaves it there.
    if [ "$regime" = existing ]; then
        for step in "${steps[@]}"; do
            read -r output name command <<<"$step"
            "$command"
        done
    fi
    for ((round = 1; round <= rounds; ++round)); do
        order=("${steps[@]}")
        if ((round % 2 == 0)); then
            order=("${steps[5]}" "${steps[4]}" "${steps[3]}" "${steps[2]}" "${steps[1]}" "${steps[0]}")
        fi
        for step in "${order[@]}"; do
            read -r output name command <<<"$step"
            timed "$output" "$name" "$command"
        done
    done
    cmp big.fr big.awk

    echo "$(regime_name): median wall times: tolvane $(median_seconds tool)," \
        "copy floor $(median_seconds copy), dd $(median_seconds dd)," \
        "write floor $(median_seconds floor), $awk_name $(median_seconds awk)," \
        "cut $(median_seconds cut)"
    echo "$(regime_name): per-round ratios of wall times, listing of 256 MiB:"
    ratios copy "copy floor (dd bs=128k)" && copy_ratio=$median
    ratios dd "dd bs=1024" && dd_ratio=$median
    ratios floor "1 KiB write floor"
    ratios awk "$awk_name one-liner" && awk_ratio=$median
    ratios cut "cut -c9-80"
    echo "$(regime_name): per-round ratios of CPU times (user and system):"
    ratios copy "copy floor (dd bs=128k)" cpu
    verdict "$copy_ratio" "<=" 1.0 \
        "tolvane <= 1.0 x the copy floor (median $(printf %.2f "$copy_ratio"))"
    verdict "$dd_ratio" "<=" 0.85 "tolvane <= 0.85 x dd bs=1024 (median $(printf %.2f "$dd_ratio"))"
    awk_speedup=$(awk -v r="$awk_ratio" 'BEGIN { printf "%.1f", 1 / r }')
    verdict "$awk_speedup" ">=" 8 "tolvane >= 8 x faster than $awk_name (median $awk_speedup x)"
done

# The word variant, forced: against the copy floor in alternating pairs,
# 21 at least, each regime.
pair_rounds=$((rounds > 21 ? rounds : 21))
run_words() { TOLVANE_SCAN=plain "$tool" big.x >/dev/null; }
words=$(TOLVANE_SCAN=plain TOLVANE_SCAN_TRACE=1 "$tool" big.x 2>&1 >/dev/null | head -n 1)
if [ "$words" != $'tolvane: scanning code plain\r' ]; then
    echo "run.sh: TOLVANE_SCAN=plain ran another variant: $words" >&2
    exit 1
fi
cmp big.fr big.awk
for regime in fresh existing; do
    times=() cpu=()
    if [ "$regime" = existing ]; then run_words && run_copy; fi
    for ((round = 1; round <= pair_rounds; ++round)); do
        if ((round % 2 == 0)); then
            timed big.fr tool run_words && timed copy copy run_copy
        else
            timed copy copy run_copy && timed big.fr tool run_words
        fi
    done
    echo "$(regime_name): median wall times: word variant $(median_seconds tool)," \
        "copy floor $(median_seconds copy)"
    echo "$(regime_name): per-round ratios of wall times, the word variant" \
        "(TOLVANE_SCAN=plain), listing of 256 MiB:"
    ratios copy "copy floor (dd bs=128k)" && words_ratio=$median
    if [ "$regime" = fresh ]; then
        verdict "$words_ratio" "<=" 2.5 \
            "word variant <= 2.5 x the copy floor (median $(printf %.2f "$words_ratio"))"
    fi
done
rm -f big.* copy floor

# A listing whose data ends in a 1 GiB sparse run of NUL filler: the tool
# reads it all, and must find where the data ends about as fast as dd
# reads it: 21 pairs at least, each regime.
./make_listing $mib >tail.lst
truncate -s +1G tail.lst
"$tool" tail.x >/dev/null
cmp tail.fr small.fr # the filler is no data
run_tail() { "$tool" tail.x >/dev/null; }
run_read() { dd if=tail.lst of=/dev/null bs=64k status=none; }
for regime in fresh existing; do
    times=() cpu=()
    for ((round = 1; round <= pair_rounds; ++round)); do
        if ((round % 2 == 0)); then
            timed tail.fr tool run_tail && timed tail.none read run_read
        else
            timed tail.none read run_read && timed tail.fr tool run_tail
        fi
    done
    echo "$(regime_name): per-round ratios of wall times, listing with a 1 GiB sparse NUL tail:"
    ratios read "dd bs=64k reading it" && tail_ratio=$median
    verdict "$tail_ratio" "<=" 1.5 \
        "tolvane <= 1.5 x dd reading the NUL tail (median $(printf %.2f "$tail_ratio"))"
done
rm -f tail.*

# Instructions a listing line, which do not drift with the machine's load.
if command -v valgrind >/dev/null; then
    ./make_listing 16777216 >count.lst
    lines=$(wc -l <count.lst)
    # The variant the tool chooses here, then the word variant, forced;
    # each run names the variant that ran.
    for forced in "" plain; do
        TOLVANE_SCAN=$forced TOLVANE_SCAN_TRACE=1 valgrind --tool=callgrind \
            --callgrind-out-file="$work/callgrind.out" "$tool" count.x \
            >/dev/null 2>"$work/callgrind.log"
        ran=$(sed -n 's/^tolvane: scanning code \([a-z0-9]*\).*/\1/p' "$work/callgrind.log")
        instructions=$(awk '/Collected :/ { print $NF }' "$work/callgrind.log")
        per_line=$(awk -v i="$instructions" -v l="$lines" 'BEGIN { printf "%.1f", i / l }')
        echo "instructions under callgrind, make_listing 16777216 ($lines lines)," \
            "variant $ran${forced:+ (TOLVANE_SCAN=$forced)}: $per_line a line"
        if [ -z "$forced" ]; then
            verdict "$per_line" "<=" 64 "at most 64 instructions a listing line ($per_line)"
        else
            verdict "$per_line" "<=" 250 \
                "the word variant at most 250 instructions a listing line ($per_line)"
        fi
        rm -f count.fr
    done
    rm -f count.*
else
    echo "valgrind is not installed (apt install valgrind): no instruction count"
fi

{
    printf '     1  '
    head -c $((256 * mib)) /dev/zero | tr '\0' x
    printf '\r\n'
} >one.lst
./make_listing $((256 * mib)) >big.lst

# The peak resident set of the tool on listing $1, in KiB.
peak() {
    rm -f "$1.fr"
    /usr/bin/time -f '%M' -o usage "$tool" "$1.x" >/dev/null
    cat usage
}
echo "peak resident set of tolvane (GNU time):"
worst=0
for input in "small 1 MiB listing" "big 256 MiB listing" "one one line of 256 MiB"; do
    read -r name label <<<"$input"
    kib=$(peak "$name")
    ((kib > worst)) && worst=$kib
    printf '  %-24s %6s KiB\n' "$label" "$kib"
done
printf '%72s\r\n' '' | tr ' ' x | cmp - one.fr
verdict "$worst" "<=" 4096 "peak resident set <= 4 MiB for all three (largest $worst KiB)"
