#!/usr/bin/env bash
# Runs each fuzzer for the given number of seconds, seeded from the shared vectors, with a corpus
# kept in the build tree between runs. Usage: run.sh BUILD_DIR SECONDS
set -euo pipefail

build=$1
seconds=$2
vectors=$(cd "$(dirname "$0")/../../tests/vectors" && pwd)
dictionary=$(cd "$(dirname "$0")" && pwd)/formats.dict

run() {
  local fuzzer=$1
  shift
  local corpus="$build/corpus/$fuzzer"
  mkdir -p "$corpus"
  for seed in "$@"; do [ -e "$seed" ] && cp -n "$seed" "$corpus/"; done
  echo "== $fuzzer for ${seconds}s"
  local log="$build/$fuzzer.log"
  if "$build/native/fuzz/$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=1024 -dict="$dictionary" -print_final_stats=1 \
    -artifact_prefix="$build/$fuzzer-" "$corpus" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
  else
    tail -n 60 "$log" >&2
    echo "$fuzzer found a failing input; see $log" >&2
    exit 1
  fi
}

run container_reader_fuzzer "$vectors"/*.hcipher
run inner_plaintext_fuzzer
run text_block_reader_fuzzer "$vectors"/*_block.txt "$vectors"/*.json
run shell_protocol_fuzzer
run folder_archive_fuzzer
