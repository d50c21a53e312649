#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for a bounded time on a fresh copy of its seed corpus, so the
# corpus kept in fuzz/corpus/ never grows. Fails if any target finds a crash, a hang or a
# broken property; the input that did it is kept in build-fuzz/artifacts/<target>/.
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [seconds per target] [target ...]" >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] ||
  targets=(key_decoder_fuzz number_parse_fuzz console_output_fuzz weapon_read_fuzz import_fuzz
    frame_writer_fuzz capability_fuzz)
build="build-fuzz"

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DWEAPON_EDITOR_FUZZ=ON >/dev/null
cmake --build "$build"

# What each target needs beyond the defaults: the key decoder's dictionary of sequence pieces,
# short operation lists for the screen (every step is checked against the model), room for a
# whole nation file.
target_options() {
  case "$1" in
    key_decoder_fuzz) echo "-dict=fuzz/key_decoder.dict" ;;
    console_output_fuzz) echo "-max_len=1024" ;;
    weapon_read_fuzz) echo "-max_len=8200" ;;
    import_fuzz) echo "-max_len=16384" ;;
    frame_writer_fuzz) echo "-max_len=2048" ;;
    *) ;;
  esac
}

# A smaller quarantine of freed memory keeps the key decoder's many small buffers from taking a
# gigabyte; use after free is still found within the last 64 MB freed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target; prints its final statistics, or the end of its log when it fails.
run_target() {
  local target=$1 corpus="$build/corpus/$1" artifacts="$build/artifacts/$1"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$target"/* "$corpus"/ || return 1
  local log="$build/$target.log"
  # shellcheck disable=SC2046
  if timeout $((seconds + 120)) "$build/$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" $(target_options "$target") \
    "$corpus" >"$log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+' "$log" | tail -1)"
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" | sed 's/^/  /'
    return 0
  fi
  echo "$target: FAILED (log $log, input in $artifacts/)"
  tail -40 "$log"
  return 1
}

failed=()
for target in "${targets[@]}"; do
  run_target "$target" || failed+=("$target")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${seconds} s each, nothing found"
