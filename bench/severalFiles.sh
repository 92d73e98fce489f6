#!/usr/bin/env bash
# Many small files sealed by one hcipher call, against one hcipher process per file one after
# another: the call pays each container's key derivation on every core at once. Prints both wall
# times and their ratio. Run with `make bench`, or `bash bench/severalFiles.sh` after `make shell`;
# COUNT and SIZE_KIB set the files.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
hcipher="$root/build/native/hcipher"
count=${COUNT:-120}
size_kib=${SIZE_KIB:-4}
work=$(mktemp -d "$root/build/bench-several.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -x "$hcipher" ] || { echo "$hcipher is missing: run make shell" >&2; exit 1; }

cd "$work"
printf 'benchmark password 1\n' >password
mkdir one-call per-file
for i in $(seq "$count"); do head -c "$((size_kib << 10))" /dev/urandom >"one-call/f$i.bin"; done
cp one-call/* per-file/

seconds() { local start=$EPOCHREALTIME; "$@"; echo "$EPOCHREALTIME - $start" | bc; }
one=$(seconds "$hcipher" encrypt -q --passphrase-file password one-call/*.bin)
each=$(seconds bash -c 'for f in per-file/*.bin; do "$0" encrypt -q --passphrase-file password "$f"; done' "$hcipher")
printf '%d files of %d KiB on %d cores\n' "$count" "$size_kib" "$(nproc)"
printf '%-28s %8.2f s\n' "one hcipher call" "$one" "one process per file" "$each"
printf '%-28s %8.2f\n' "ratio (target at most 0.65)" "$(echo "$one / $each" | bc -l)"
