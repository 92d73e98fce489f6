#!/usr/bin/env bash
# hcipher against cp, age, gpg -c and openssl enc on one 1 GiB file: wall time, throughput and
# peak resident memory of each, side by side. Every run starts from a warm page cache (the input
# is read once first), so the figures compare the programs rather than the first read of the disk.
# hcipher and gpg flush what they write before they finish; cp, age and openssl leave it to the
# kernel, so "cp + sync" shows what the flush costs. age has no batch password, so it runs with a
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

printf '%-34s %9s %11s %13s\n' "$size_mib MiB" "seconds" "MB/s" "peak RSS MB"
measure() {
  local label=$1
  shift
  rm -rf restored && mkdir restored
  cat input.bin >/dev/null
  sync
  /usr/bin/time -f '%e %M' -o timing "$@"
  read -r seconds kilobytes <timing
  awk -v label="$label" -v s="$seconds" -v kb="$kilobytes" -v mib="$size_mib" 'BEGIN {
    printf "%-34s %9.2f %11.0f %13.1f\n", label, s, (s > 0 ? mib * 1048576 / s / 1e6 : 0), kb / 1024 }'
}

measure "cp" cp input.bin copy.bin
measure "cp + sync" sh -c 'cp input.bin copy.bin && sync copy.bin'
measure "hcipher encrypt" "$hcipher" encrypt -q --passphrase-file password -o sealed.hcipher input.bin
measure "hcipher decrypt" "$hcipher" decrypt -q --passphrase-file password -o restored sealed.hcipher
cmp input.bin restored/input.bin
measure "hcipher encrypt -o - > /dev/null" sh -c \
  "'$hcipher' encrypt -q --passphrase-file password -o - input.bin >/dev/null"
measure "age encrypt (key pair)" age -r "$recipient" -o sealed.age input.bin
measure "age decrypt (key pair)" age -d -i age.key -o restored/input.bin sealed.age
measure "gpg -c" "${gpg_batch[@]}" -c -o sealed.gpg input.bin
measure "gpg -d" "${gpg_batch[@]}" -d -o restored/input.bin sealed.gpg
measure "openssl enc -aes-256-ctr -pbkdf2" openssl enc -aes-256-ctr -pbkdf2 -iter 100000 \
  -pass file:password -in input.bin -out sealed.enc
measure "openssl enc -d" openssl enc -d -aes-256-ctr -pbkdf2 -iter 100000 -pass file:password \
  -in sealed.enc -out restored/input.bin
