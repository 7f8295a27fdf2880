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

# Packages are installed only when something is missing, with one update of
# the package lists at most.
lists_updated=
install_packages() {
  if [ -z "$lists_updated" ]; then
    apt-get update -qq
    lists_updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"
}

# The fuzz preset builds with the clang++ on PATH.
command -v clang++ >/dev/null || install_packages clang

# Where that clang++ links libFuzzer's runtime from. It keeps the runtime
# beside its builtins library and names both alike, so the builtins' path
# gives the fuzzer's in the layout of this clang and for the architecture it
# builds for: lib/linux/libclang_rt.fuzzer-x86_64.a, or
# lib/<target triple>/libclang_rt.fuzzer.a in a build with a directory per
# target. A clang without its runtimes still names where they would be.
fuzzer_runtime() {
  local builtins file
  builtins=$(clang++ --rtlib=compiler-rt -print-libgcc-file-name)
  file=${builtins##*/}
  case $file in
    libclang_rt.builtins*) ;;
    *) echo "clang++ names no compiler-rt builtins library: $builtins" >&2; return 1 ;;
  esac
  echo "${builtins%/*}/${file/builtins/fuzzer}"
}

runtime=$(fuzzer_runtime)
if [ ! -f "$runtime" ]; then
  # Debian packages the runtimes once for each major version of clang.
  major=$(clang++ -dM -E -x c++ /dev/null | sed -n 's/^#define __clang_major__ //p')
  install_packages "libclang-rt-$major-dev"
  # The installed runtimes may bring a directory per target with them.
  runtime=$(fuzzer_runtime)
  if [ ! -f "$runtime" ]; then
    echo "no libFuzzer runtime at $runtime, even with libclang-rt-$major-dev installed" >&2
    exit 1
  fi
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
