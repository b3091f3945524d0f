#!/usr/bin/env bash
# Throughput of a large static script with gzip: our server against nginx.
#
# Fetches ext-all.js (2.2 MB, about 650 KB gzipped) with "Accept-Encoding: gzip"
# over 50 kept-alive connections with wrk, first from zebserver, then from
# nginx serving a pre-compressed copy (gzip_static). Both listen on free
# loopback ports and are stopped afterwards.
#
#   bench/static_files.sh            # uses build/ (ZEB_BUILD_DIR overrides)
#   DURATION=20s bench/static_files.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${ZEB_BUILD_DIR:-$ROOT/build}
RUNTIME=$BUILD_DIR/runtime
DURATION=${DURATION:-10s}
CONNECTIONS=${CONNECTIONS:-50}
THREADS=${THREADS:-2}
EXT_FILE=ext-6.2.0/build/ext-all.js

for tool in wrk nginx python3 gzip curl; do
  command -v "$tool" >/dev/null || { echo "static_files: $tool is missing" >&2; exit 1; }
done
[ -x "$RUNTIME/zebserver" ] || { echo "static_files: $RUNTIME/zebserver not built" >&2; exit 1; }
[ -f "$RUNTIME/$EXT_FILE" ] || { echo "static_files: $RUNTIME/$EXT_FILE missing (run ./run.sh once)" >&2; exit 1; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_http() { # url
  for _ in $(seq 1 100); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "static_files: $1 did not answer" >&2
  return 1
}

WORK=$(mktemp -d /tmp/zeb_bench_static.XXXXXX)
ZEB_PID=""
NGINX_PID=""
cleanup() {
  [ -n "$ZEB_PID" ] && kill "$ZEB_PID" 2>/dev/null && wait "$ZEB_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Our server, from its runtime folder.
ZEB_PORT=$(free_port)
(cd "$RUNTIME" && exec ./zebserver "/port=$ZEB_PORT" >"$WORK/zebserver.out" 2>&1) &
ZEB_PID=$!
ZEB_URL="http://127.0.0.1:$ZEB_PORT/$EXT_FILE"
wait_http "$ZEB_URL"

# nginx with a pre-compressed copy.
NGINX_PORT=$(free_port)
mkdir -p "$WORK/www/$(dirname $EXT_FILE)"
cp "$RUNTIME/$EXT_FILE" "$WORK/www/$EXT_FILE"
gzip -9 -k "$WORK/www/$EXT_FILE"
USER_LINE=""
[ "$(id -u)" = 0 ] && USER_LINE="user root;"
sed -e "s|@WORK@|$WORK|g" -e "s|@PORT@|$NGINX_PORT|g" -e "s|@USER_LINE@|$USER_LINE|" \
  "$ROOT/bench/nginx/nginx.conf.in" >"$WORK/nginx.conf"
nginx -p "$WORK" -c "$WORK/nginx.conf" &
NGINX_PID=$!
NGINX_URL="http://127.0.0.1:$NGINX_PORT/$EXT_FILE"
wait_http "$NGINX_URL"

# Both must send gzip for this to be a fair comparison.
for url in "$ZEB_URL" "$NGINX_URL"; do
  enc=$(curl -s -o /dev/null -D - -H 'Accept-Encoding: gzip' "$url" | tr -d '\r' | awk -F': ' 'tolower($1)=="content-encoding"{print $2}')
  size=$(curl -s -H 'Accept-Encoding: gzip' "$url" | wc -c)
  echo "static_files: $url -> encoding '${enc:-none}', $size bytes"
done

run_wrk() { # name url
  local out
  out=$(wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" -H 'Accept-Encoding: gzip' "$2")
  echo "--- $1"
  echo "$out"
  echo "$out" | awk '/Requests\/sec/{print $2}' >"$WORK/$1.rps"
}
run_wrk zebserver "$ZEB_URL"
run_wrk nginx "$NGINX_URL"

ZEB_RPS=$(cat "$WORK/zebserver.rps")
NGINX_RPS=$(cat "$WORK/nginx.rps")
python3 - "$ZEB_RPS" "$NGINX_RPS" <<'PY'
import sys
zeb, ngx = float(sys.argv[1]), float(sys.argv[2])
print(f"static_files: zebserver {zeb:.1f} req/s, nginx {ngx:.1f} req/s, ratio zebserver/nginx {zeb / ngx:.2f}")
PY
