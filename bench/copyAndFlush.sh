#!/usr/bin/env bash
# hcipher encrypt and decrypt against `cp` + `fsync` of the same 1 GiB file, measured alternately
# round after round in one run, so that the disk's drift over the run weighs on every command
# alike. Each command's time runs until its output is on the disk: hcipher flushes before it names
# the file, and the copy is flushed with `sync FILE`. Every command starts from a warm page cache
# for its input and a quiet disk. Prints each command's median, its ratio to the copy's, and
# hcipher's peak resident memory.
# Run with `bash bench/copyAndFlush.sh` after `make shell`; SIZE_MIB sets the size, ROUNDS the
# rounds, and BEFORE=PATH adds another hcipher build (the one before a change) to every round.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
hcipher="$root/build/native/hcipher"
before=${BEFORE:-}
size_mib=${SIZE_MIB:-1024}
rounds=${ROUNDS:-7}
work=$(mktemp -d "$root/build/bench-flush.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: run make bench-deps" >&2; exit 1; }
for program in "$hcipher" ${before:+"$before"}; do
  [ -x "$program" ] || { echo "$program is missing: run make shell" >&2; exit 1; }
done

cd "$work"
printf 'benchmark password 1\n' >password
head -c "$((size_mib << 20))" /dev/urandom >input.bin
"$hcipher" encrypt -q --passphrase-file password -o sealed.hcipher input.bin
mkdir restored

# run LABEL INPUT OUTPUT COMMAND...: one timed run from a warm INPUT and a quiet disk, until
# OUTPUT is on the disk; appends "seconds peak-KiB" to LABEL's file of results.
run() {
  local label=$1 input=$2 output=$3
  shift 3
  rm -rf copy.bin restored/* e.out.hcipher
  cat "$input" >/dev/null
  sync
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o peak "$@"
  sync "$output"
  awk -v start="$start" -v end="$EPOCHREALTIME" -v kb="$(cat peak)" \
    'BEGIN { print end - start, kb }' >>"$label.times"
}

# measure N: the Nth command of a round.
programs=("$hcipher" ${before:+"$before"})
prefixes=(hcipher ${before:+before})
measure() {
  if [ "$1" = 0 ]; then
    run "cp + fsync" input.bin copy.bin cp input.bin copy.bin
    return
  fi
  local program=${programs[($1 - 1) / 2]} prefix=${prefixes[($1 - 1) / 2]}
  if [ $(($1 % 2)) = 1 ]; then
    run "$prefix encrypt" input.bin e.out.hcipher \
      "$program" encrypt -q --passphrase-file password -o e.out.hcipher input.bin
  else
    run "$prefix decrypt" sealed.hcipher restored/input.bin \
      "$program" decrypt -q --passphrase-file password -o restored sealed.hcipher
  fi
}

# Each round starts one command later, so that none always follows the same one.
commands=$((1 + 2 * ${#programs[@]}))
for round in $(seq 0 $((rounds - 1))); do
  for i in $(seq 0 $((commands - 1))); do measure $(((round + i) % commands)); done
done
rm -rf restored/*
"$hcipher" decrypt -q --passphrase-file password -o restored sealed.hcipher
cmp input.bin restored/input.bin

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
copy=$(cut -d' ' -f1 "cp + fsync.times" | median)
printf '%s MiB, %s rounds, medians\n' "$size_mib" "$rounds"
printf '%-18s %8s %8s %10s %8s\n' "" "seconds" "MB/s" "× cp+fsync" "peak MB"
for label in "cp + fsync" "hcipher encrypt" "hcipher decrypt" \
  ${before:+"before encrypt" "before decrypt"}; do
  seconds=$(cut -d' ' -f1 "$label.times" | median)
  peak=$(cut -d' ' -f2 "$label.times" | sort -n | tail -1)
  awk -v label="$label" -v s="$seconds" -v c="$copy" -v kb="$peak" -v mib="$size_mib" 'BEGIN {
    printf "%-18s %8.2f %8.0f %10.2f %8.1f\n", label, s, mib * 1048576 / s / 1e6, s / c, kb / 1024 }'
done
printf 'each round, seconds:\n'
for label in "cp + fsync" "hcipher encrypt" "hcipher decrypt" \
  ${before:+"before encrypt" "before decrypt"}; do
  printf '%-18s %s\n' "$label" "$(cut -d' ' -f1 "$label.times" | tr '\n' ' ')"
done
