#!/usr/bin/env bash
# Fuzzes every parser that reads outside input: builds the targets of
# tests/fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for the given
# time over its seed corpus (tests/fuzz/corpus/<target>/).
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# A crash or hang leaves its input in build-fuzz/findings/<target>/; copied to
# tests/fuzz/regressions/<target>/ it becomes a case the test suite replays.
# Exits 1 when any target found something.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_target.cpp; do
    name=$(basename "$source" _target.cpp)
    targets+=("$name")
  done
fi

# The project's packages, and clang with its sanitizer and libFuzzer runtimes.
SETUP_SKIP_BUILD=1 SETUP_EXTRA_PACKAGES="clang libclang-rt-14-dev" "$top/scripts/setup.sh"

build_dir=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPV_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$top/$build_dir/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks that LeakSanitizer reports by mistake (see the file's notes), with
# whole allocation stacks: libraries built without frame pointers would
# otherwise end a stack at their first frame, before the frame a suppression names.
export LSAN_OPTIONS=suppressions="$top/tests/fuzz/leak_suppressions.txt":fast_unwind_on_malloc=0

found=()
for name in "${targets[@]}"; do
  work="$build_dir/corpus/$name"     # inputs the fuzzer adds; the seeds stay as they are
  findings="$build_dir/findings/$name"
  mkdir -p "$work" "$findings"
  echo "== fuzz_$name for $seconds s"
  if ! "$build_dir/bin/fuzz_$name" "$work" "tests/fuzz/corpus/$name" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 2>"$build_dir/fuzz_$name.log"; then
    found+=("$name")
    tail -n 40 "$build_dir/fuzz_$name.log"
  fi
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$build_dir/fuzz_$name.log" || true
done

if [ ${#found[@]} -gt 0 ]; then
  echo "findings in: ${found[*]} (inputs in $build_dir/findings/)" >&2
  exit 1
fi
echo "no findings"
