#!/usr/bin/env bash
# Times tolvane on a 256 MiB listing against dd with the same 1024-byte
# blocks (the floor for a program that reads and writes such blocks) and
# against an awk one-liner that keeps the same lines, and reports the peak
# memory for a small listing, the big one and a single line of 256 MiB.
#
#     bash bench/run.sh [ROUNDS]
#
# Shared machines are noisy, so the tool and dd run in turns and the figure
# that counts is the median of the per-round ratios, not an absolute time.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
mib=$((1024 * 1024))

cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the tool: a benchmark should not wait for, or fail on, the tests.
cmake --build "$repo/build" --target tolvane >/dev/null
tool=$repo/build/tolvane

# The big listing, dd's copy and both results take about 0.9 GiB at once.
if [ "$(df -Pk /tmp | awk 'NR == 2 { print $4 }')" -lt $((1200 * 1024)) ]; then
    echo "run.sh: less than 1.2 GiB free in /tmp" >&2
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
    echo "run.sh: /usr/bin/time (GNU time) is needed for the memory figures" >&2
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
run_tool() { "$tool" "$1.x" >/dev/null; }
run_dd() { dd if="$1.lst" of=copy bs=1024 status=none; }
run_awk() { "$awk_name" -v blanks="$blanks" "$filter" "$1.lst" >"$1.awk"; }

# Runs "$2"... once its output file $1 is gone, so that no run pays for
# truncating the previous run's output, and sets $took to its wall time in
# microseconds.
timed() {
    rm -f "$1"
    local start=${EPOCHREALTIME/./}
    "${@:2}"
    took=$((${EPOCHREALTIME/./} - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Lists of times hold one time a line.
median_ratio() { paste <(printf '%s' "$1") <(printf '%s' "$2") | awk '{ print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }'; }
seconds() { printf '%s' "$1" | median | awk '{ printf "%.3f s", $1 / 1e6 }'; }

# Prints the row $1: the peak resident set of "${@:2}", and the CPU time it
# spent in user and in system code, which tells where a slow run's time goes.
peak() {
    /usr/bin/time -f '%M %U %S' -o usage "${@:2}" >/dev/null
    read -r kib user system <usage
    printf '  %-24s %6s KiB   user %s s, system %s s\n' "$1" "$kib" "$user" "$system"
}

# Prints the table row $2 for listing $1: the tool in turns with dd, and
# with awk too when $3 is "with-awk", in $rounds rounds.
race() {
    local name=$1 with=${3:-} tool_times="" dd_times="" awk_times=""
    cat "$name.lst" >/dev/null # the page cache holds the listing from here on
    for ((round = 1; round <= rounds; ++round)); do
        # Each goes first in every other round, so that neither always
        # inherits the other's dirty pages.
        if ((round % 2)); then
            timed "$name.fr" run_tool "$name"; tool_times+=$took$'\n'
            timed copy run_dd "$name"; dd_times+=$took$'\n'
        else
            timed copy run_dd "$name"; dd_times+=$took$'\n'
            timed "$name.fr" run_tool "$name"; tool_times+=$took$'\n'
        fi
        if [ "$with" = with-awk ]; then
            timed "$name.awk" run_awk "$name"; awk_times+=$took$'\n'
        fi
    done
    local awk_time=- awk_ratio=-
    if [ "$with" = with-awk ]; then
        awk_time=$(seconds "$awk_times")
        awk_ratio=$(median_ratio "$tool_times" "$awk_times")
    fi
    printf '%-18s %10s %10s %10s %8s %9s\n' "$2" "$(seconds "$tool_times")" \
        "$(seconds "$dd_times")" "$awk_time" "$(median_ratio "$tool_times" "$dd_times")" "$awk_ratio"
}

./make_listing $mib >small.lst
./make_listing $((256 * mib)) >big.lst
run_tool small
run_awk small
cmp small.fr small.awk # the tool and awk must agree, or the race is meaningless
small_peak=$(peak "tool, listing 1 MiB" "$tool" small.x)

echo "$tool against dd and $awk_name, $rounds rounds: median times, median per-round ratios"
printf '%-18s %10s %10s %10s %8s %9s\n' input tool dd awk tool/dd tool/awk
race big "listing 256 MiB" with-awk
cmp big.fr big.awk
big_peak=$(peak "tool, listing 256 MiB" "$tool" big.x)
dd_peak=$(peak "dd, listing 256 MiB" dd if=big.lst of=copy bs=1024 status=none)
rm big.*

{
    printf '     1  '
    head -c $((256 * mib)) /dev/zero | tr '\0' x
    printf '\r\n'
} >one.lst
race one "one line 256 MiB"
printf '%72s\r\n' '' | tr ' ' x | cmp - one.fr
one_peak=$(peak "tool, one line 256 MiB" "$tool" one.x)

echo
echo "peak resident set (GNU time) and CPU time of one run:"
printf '%s\n' "$small_peak" "$big_peak" "$one_peak" "$dd_peak"
echo
echo "goal: tool/dd <= 1.2 (about 6x ahead of mawk), the same few MiB for all three inputs"
