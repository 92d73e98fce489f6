#!/usr/bin/env bash
# A whole folder sealed into one container, against `tar cf` followed by `hcipher encrypt` of the
# tar, with the peak memory of the sealing; then the folder restored by `hcipher decrypt`,
# against `hcipher decrypt -o - | tar x`. Prints the wall times, their ratios and the peak
# resident memory. Run with `make bench`, or `bash bench/folders.sh` after `make shell`; FILES
# and SIZE_MIB set the folder (16 files of 512 MiB in all by default).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
hcipher="$root/build/native/hcipher"
files=${FILES:-16}
size_mib=${SIZE_MIB:-512}
work=$(mktemp -d "$root/build/bench-folders.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -x "$hcipher" ] || { echo "$hcipher is missing: run make shell" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time is missing: run make bench-deps" >&2; exit 1; }

cd "$work"
printf 'benchmark password 1\n' >password
mkdir Photos
for i in $(seq "$files"); do
  head -c "$(((size_mib << 20) / files))" /dev/urandom >"Photos/photo-$i.jpg"
done
sync

seconds() { local start=$EPOCHREALTIME; "$@"; echo "$EPOCHREALTIME - $start" | bc; }
# The peak resident memory, in MiB, of a command whose /usr/bin/time report goes to $1.
peak_mib() { echo "$(grep 'Maximum resident' "$1" | awk '{print $NF}') / 1024" | bc -l; }

folder=$(seconds /usr/bin/time -v -o folder.time \
  "$hcipher" encrypt -q --passphrase-file password Photos)
by_tar=$(seconds bash -c 'tar cf Photos.tar Photos && "$0" encrypt -q --passphrase-file password Photos.tar' "$hcipher")
rm Photos.tar

mkdir restored piped
restore=$(seconds /usr/bin/time -v -o restore.time \
  "$hcipher" decrypt -q --passphrase-file password -o restored Photos.hcipher)
pipe=$(seconds bash -c 'set -o pipefail; "$0" decrypt -q --passphrase-file password -o - Photos.hcipher | tar xf - -C piped' "$hcipher")
diff -r Photos restored/Photos >/dev/null

printf 'a folder of %d files, %d MiB in all, on %d cores\n' "$files" "$size_mib" "$(nproc)"
printf '%-44s %8.2f s\n' "hcipher encrypt FOLDER" "$folder" \
  "tar cf, then hcipher encrypt of the tar" "$by_tar" \
  "hcipher decrypt of the folder" "$restore" \
  "hcipher decrypt -o - | tar x" "$pipe"
printf '%-44s %8.2f\n' "sealing ratio (target at most 0.8)" "$(echo "$folder / $by_tar" | bc -l)" \
  "restoring ratio (target at most 1.3)" "$(echo "$restore / $pipe" | bc -l)"
printf '%-44s %8.1f MiB\n' "peak memory sealing (target at most 32 MB)" "$(peak_mib folder.time)" \
  "peak memory restoring" "$(peak_mib restore.time)"
