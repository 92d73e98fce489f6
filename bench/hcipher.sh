#!/usr/bin/env bash
# hcipher against cp, age, gpg -c and openssl enc on one 1 GiB file: wall time, throughput and
# peak resident memory of each, side by side. Every run starts from a warm page cache (the input
# is read once first), so the figures compare the programs rather than the first read of the disk.
# hcipher flushes what it writes before it finishes; the others leave it to the kernel, so the
# "flushed" column adds the time their output then takes to reach the disk. age has no batch password, so it runs with a
# key pair (X25519, then its ChaCha20-Poly1305 stream); gpg -c runs with its defaults, and
# openssl enc with AES-256-CTR, since enc has no GCM.
# Run with `make bench`, or `bash bench/hcipher.sh` after `make shell`; SIZE_MIB sets the size.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
hcipher="$root/build/native/hcipher"
size_mib=${SIZE_MIB:-1024}
work=$(mktemp -d "$root/build/bench-hcipher.XXXXXX")
trap 'rm -rf "$work"' EXIT

for tool in age age-keygen gpg openssl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run make bench-deps" >&2; exit 1; }
done
[ -x "$hcipher" ] || { echo "$hcipher is missing: run make shell" >&2; exit 1; }

cd "$work"
printf 'benchmark password 1\n' >password
age-keygen -o age.key 2>/dev/null
recipient=$(age-keygen -y age.key)
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg_batch=(gpg --quiet --batch --yes --pinentry-mode loopback --passphrase-file password)

head -c "$((size_mib << 20))" /dev/urandom >input.bin
mkdir restored

printf '%-34s %8s %8s %13s %8s\n' "$size_mib MiB" "seconds" "MB/s" "flushed (s)" "peak MB"
# measure LABEL OUTPUT COMMAND...: the command's time and peak memory, then the time until its
# OUTPUT is on the disk too ("-" when it writes none), for a comparison with what hcipher flushes.
measure() {
  local label=$1 output=$2
  shift 2
  rm -rf restored && mkdir restored
  cat input.bin >/dev/null
  sync
  /usr/bin/time -f '%e %M' -o timing "$@"
  local flush=0
  if [ "$output" != - ]; then
    local start=$(date +%s.%N)
    sync "$output"
    flush=$(awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { print end - start }')
  fi
  read -r seconds kilobytes <timing
  awk -v label="$label" -v s="$seconds" -v f="$flush" -v kb="$kilobytes" -v mib="$size_mib" 'BEGIN {
    printf "%-34s %8.2f %8.0f %13.2f %8.1f\n", label, s, (s > 0 ? mib * 1048576 / s / 1e6 : 0), s + f, kb / 1024 }'
}

measure "cp" copy.bin cp input.bin copy.bin
measure "hcipher encrypt" sealed.hcipher \
  "$hcipher" encrypt -q --passphrase-file password -o sealed.hcipher input.bin
measure "hcipher decrypt" restored/input.bin \
  "$hcipher" decrypt -q --passphrase-file password -o restored sealed.hcipher
cmp input.bin restored/input.bin
measure "hcipher encrypt -o - > /dev/null" - sh -c \
  "'$hcipher' encrypt -q --passphrase-file password -o - input.bin >/dev/null"
measure "age encrypt (key pair)" sealed.age age -r "$recipient" -o sealed.age input.bin
measure "age decrypt (key pair)" restored/input.bin age -d -i age.key -o restored/input.bin sealed.age
measure "gpg -c" sealed.gpg "${gpg_batch[@]}" -c -o sealed.gpg input.bin
measure "gpg -d" restored/input.bin "${gpg_batch[@]}" -d -o restored/input.bin sealed.gpg
measure "openssl enc -aes-256-ctr -pbkdf2" sealed.enc openssl enc -aes-256-ctr -pbkdf2 \
  -iter 100000 -pass file:password -in input.bin -out sealed.enc
measure "openssl enc -d" restored/input.bin openssl enc -d -aes-256-ctr -pbkdf2 -iter 100000 \
  -pass file:password -in sealed.enc -out restored/input.bin
