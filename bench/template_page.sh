#!/usr/bin/env bash
# The template application as ./run.sh starts it: the time from the start of
# the process until it answers, and the size and time of the main form's
# first page (a new session each time), plain and gzip-compressed. The
# executable runs from a private copy of build/runtime.
# Usage: bench/template_page.sh [build dir, default build] [pages, default 50]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-50}
runtime=$PWD/$build/runtime
[ -x "$runtime/zebserver" ] || { echo "build first: $runtime/zebserver" >&2; exit 1; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/zebbench-template.XXXXXX")
server=''
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT
cp -al "$runtime/ext-6.2.0" "$folder/" 2>/dev/null || cp -r "$runtime/ext-6.2.0" "$folder/"
cp -r "$runtime/zeb-0.99.95.1296" "$folder/"
cp "$runtime/zebserver" "$folder/"

in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=$((20000 + RANDOM % 10000))
while in_use "$port"; do port=$((port + 1)); done

start=$(date +%s%N)
(cd "$folder" && exec ./zebserver "/port=$port" >/dev/null 2>&1) &
server=$!
until curl -s -o /dev/null "http://127.0.0.1:$port/?DUMMYTEST=1"; do
  kill -0 "$server" 2>/dev/null || { echo "zebserver did not start" >&2; exit 1; }
  sleep 0.005
done
ready=$(date +%s%N)
echo "start-up until the first answer: $(( (ready - start) / 1000000 )) ms"

# One line per page: bytes and seconds.
measure() { # extra curl arguments
  for _ in $(seq "$pages"); do
    curl -s -o /dev/null -w '%{size_download} %{time_total}\n' "$@" "http://127.0.0.1:$port/"
  done | sort -k2 -n | awk '{ b = $1; t[NR] = $2 } END {
    printf "%d bytes, median %.1f ms, 90th percentile %.1f ms (%d pages)\n", b, t[int((NR + 1) / 2)] * 1000,
      t[int(NR * 0.9 + 0.5)] * 1000, NR }'
}
echo -n "first page, plain: "
measure
echo -n "first page, gzip:  "
measure -H 'Accept-Encoding: gzip'
