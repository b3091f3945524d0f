#!/usr/bin/env bash
# New sessions per second and event round trips per second of the session
# test application: one process on its own, then HAProxy in front of one and
# of two processes (deploy/run-cluster.sh). Fresh processes for each run.
# Usage: bench/cluster.sh [build dir, default build] [seconds per phase, default 5] [connections, default 50]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-5}
connections=${3:-50}
app=$PWD/$build/bench/bench_session_test_app
client=$PWD/$build/bench/bench_cluster_throughput
[ -x "$app" ] && [ -x "$client" ] || { echo "build first: $app, $client" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "haproxy is not installed" >&2; exit 1; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/zebbench-cluster.XXXXXX")
export ZEB_TEST_FOLDER=$folder/ ZEB_TEST_UNLIMITED=1
running=''
cleanup() {
  if [ -n "$running" ] && kill -0 "$running" 2>/dev/null; then
    kill -TERM "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT

in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# A port, and the two after it, that nobody listens on.
free_ports() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    in_use $p || in_use $((p + 1)) || in_use $((p + 2)) || { echo $p; return; }
  done
}
wait_probe() { # port
  for _ in $(seq 300); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$1/?DUMMYTEST=1")" = 200 ] && return 0
    sleep 0.1
  done
  echo "nothing answers on port $1" >&2
  return 1
}
stop_running() {
  kill -TERM "$running"
  wait "$running" 2>/dev/null || true
  running=''
}

echo "== one process, no balancer"
port=$(free_ports)
"$app" "/port=$port" >/dev/null 2>&1 &
running=$!
wait_probe "$port"
"$client" "$port" "$seconds" "$connections"
stop_running

for n in 1 2; do
  echo "== HAProxy in front of $n process(es)"
  front=$(free_ports)
  base=$(free_ports)
  deploy/run-cluster.sh "$n" --exe "$app" --bind 127.0.0.1 --port "$front" --base-port "$base" \
    --state "$folder/state$n" >/dev/null 2>&1 &
  running=$!
  wait_probe "$front"
  for ((i = 0; i < n; i++)); do wait_probe $((base + i)); done
  "$client" "$front" "$seconds" "$connections"
  stop_running
done
