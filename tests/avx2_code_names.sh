#!/usr/bin/env bash
# Lists every function of the tool's own code (namespace tolvane) that holds
# an instruction on ymm registers, in each file given, and fails unless each
# of them lies in the names of the AVX2 build (tolvane::avx2): any other
# could be called by code built for every processor, and stop the tool on
# one without AVX2. The C library's functions and any other code not the
# tool's own are not concerned: they choose their AVX2 code at run time.
# The first file is the tool, which must hold some such function, so that a
# check that finds nothing fails instead of passing.
#
#     avx2_code_names.sh OBJDUMP TOOL [FILE...]
#
# Object files count as well as programs: in the object that a build for
# AVX2 makes, a weak copy of an inline function shows whether it was built
# for AVX2, whichever copy the linker later keeps.
set -euo pipefail
export LC_ALL=C

objdump=$1
shift
tool=$1

status=0
for file in "$@"; do
    # "SYMBOL|y" for each function of the file, y when an instruction of
    # it names a ymm register. Itanium names of the tool's own code start
    # with _ZN7tolvane (_ZNK for a const member, _ZZN for what lies inside a
    # function), those of the AVX2 build with _ZN7tolvane4avx2.
    found=$("$objdump" -d --no-show-raw-insn "$file" | awk '
        /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
        name != "" && /%ymm/ { wide[name] = 1 }
        END { for (n in wide) print n }' |
        grep -E '^_ZZ?N[rVK]*[RO]?7tolvane' | sort || true)
    inside=$(grep -E '^_ZZ?N[rVK]*[RO]?7tolvane4avx2' <<<"$found" || true)
    outside=$(grep -vE '^_ZZ?N[rVK]*[RO]?7tolvane4avx2' <<<"$found" | grep . || true)
    count=$(grep -c . <<<"$inside" || true)
    echo "$file: $count functions of the AVX2 build use ymm registers"
    if [ -n "$inside" ]; then c++filt <<<"$inside" | sed 's/^/    /'; fi
    if [ -n "$outside" ]; then
        echo "$file: functions outside the AVX2 build use ymm registers:"
        c++filt <<<"$outside" | sed 's/^/    /'
        status=1
    fi
    if [ "$file" = "$tool" ] && [ "$count" -eq 0 ]; then
        echo "$file: no function of the AVX2 build uses ymm registers: the check sees nothing"
        status=1
    fi
done
exit $status
