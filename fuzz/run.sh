#!/usr/bin/env bash
# Builds one libFuzzer harness through the fuzz preset and runs it for a
# given time.
#   bash fuzz/run.sh records 600        # ten minutes of the record reader
#   bash fuzz/run.sh command_line 30    # a short run of the command-line cutting
# Every file in fuzz/regressions/NAME is run first: findings kept there must
# stay fixed. New findings are written to fuzz/regressions/NAME as well.
set -euo pipefail
cd "$(dirname "$0")/.."

name=${1:?harness: records or command_line}
seconds=${2:-60}
case "$name" in
  records | command_line) ;;
  *) echo "unknown harness: $name (records or command_line)" >&2; exit 2 ;;
esac

missing=()
command -v clang++ >/dev/null || missing+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  missing+=(libclang-rt-14-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${name}_fuzz"
binary=build-fuzz/${name}_fuzz

work=build-fuzz/$name
mkdir -p "$work/corpus" "fuzz/regressions/$name"
# Known findings first, then a fresh run from the seeds.
if compgen -G "fuzz/regressions/$name/*" >/dev/null; then
  "$binary" -runs=0 "fuzz/regressions/$name"/*
fi
"$binary" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="fuzz/regressions/$name/" "$work/corpus" "fuzz/seeds/$name"
