#!/usr/bin/env bash
# Runs N server processes on consecutive ports with HAProxy in front, in the
# foreground; Ctrl-C or SIGTERM stops all of them. The processes are tagged
# A, B, C, ... (their session ids begin with the tag) and trust HAProxy's
# X-Forwarded-For; HAProxy sends every request of a session to its process.
#
# Usage: deploy/run-cluster.sh N [options] [-- switches for every server]
#   --exe PATH            the server executable (default: build/runtime/zebserver)
#   --port P              HAProxy's port (default 8077)
#   --bind ADDR           HAProxy's address (default: all interfaces)
#   --base-port P         the first server's port (default 8101)
#   --check-interval T    HAProxy's health check interval (default 2s)
#   --state DIR           where the configuration, the stats socket and the
#                         pid files go (default: a temporary folder, removed
#                         at the end)
#   --log                 HAProxy logs every request on stdout
# A server that ends is taken out by HAProxy and the others go on; when
# HAProxy ends, everything stops.
# The processes run as the user who starts this, and write their log, cache
# and records folders beside the executable: it is for a program of a build.
# A service runs the package's units instead, one per process
# (zebserver@TAG.service: a root-owned program, README).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
die() { echo "run-cluster: $*" >&2; exit 2; }
[ $# -gt 0 ] || die "usage: run-cluster.sh N [options] [-- server switches]"
count=$1; shift
[[ $count =~ ^[1-9][0-9]*$ && $count -le 35 ]] || die "N must be 1 to 35"

exe=${ZEB_BUILD_DIR:-$here/../build}/runtime/zebserver
port=8077 bind='' base=8101 interval=2s state='' log=()
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --exe) exe=${2:?}; shift 2 ;;
    --port) port=${2:?}; shift 2 ;;
    --bind) bind=${2:?}; shift 2 ;;
    --base-port) base=${2:?}; shift 2 ;;
    --check-interval) interval=${2:?}; shift 2 ;;
    --state) state=${2:?}; shift 2 ;;
    --log) log=(--log); shift ;;
    --) shift; extra=("$@"); break ;;
    *) die "unknown option $1" ;;
  esac
done
[ -x "$exe" ] || die "no server executable at $exe (build first, or --exe)"
command -v haproxy >/dev/null || die "haproxy is not installed (apt-get install haproxy)"
[[ $port =~ ^[0-9]+$ && $base =~ ^[0-9]+$ ]] || die "ports must be numbers"
[ $((base + count - 1)) -le 65535 ] || die "server ports beyond 65535"

own_state=0
if [ -z "$state" ]; then
  state=$(mktemp -d "${TMPDIR:-/tmp}/zeb-cluster.XXXXXX")
  own_state=1
fi
mkdir -p "$state"

tag_chars=ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789
pids=() names=() taggers=() haproxy_pid=''

stop() {
  trap '' INT TERM HUP
  local p
  # HAProxy first, so that no request reaches a server that is going.
  if [ -n "$haproxy_pid" ]; then kill -TERM "$haproxy_pid" 2>/dev/null || true; fi
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for _ in $(seq 100); do
    local alive=0
    for p in "$haproxy_pid" "${pids[@]}"; do
      if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then alive=1; fi
    done
    [ $alive = 0 ] && break
    sleep 0.2
  done
  for p in "$haproxy_pid" "${pids[@]}"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then kill -KILL "$p" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  # A tagger ends once its server's output is closed.
  for p in "${taggers[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -f "$state"/*.pid "$state/haproxy.sock"
  if [ $own_state = 1 ]; then rm -rf "$state"; fi
}
trap 'stop; exit 0' INT TERM HUP

# The processes share this terminal: none of them may draw its status line
# there or read keys from it (their output goes through a pipe, each line
# tagged with its process, and their input is empty). The tagging outlives
# Ctrl-C, so that what a process writes while it stops is not lost.
# The taggers are this script's children, so that it waits for them to write
# their last lines before it ends.
servers=()
for ((i = 0; i < count; i++)); do
  tag=${tag_chars:i:1}
  p=$((base + i))
  exec {out}> >(trap '' INT TERM; exec sed -u "s/^/[$tag] /")
  taggers+=($!)
  "$exe" "/port=$p" "/tag=$tag" "/trustedproxy=127.0.0.1" "${extra[@]}" </dev/null >&"$out" 2>&1 {out}>&- &
  exec {out}>&-  # the server holds the tagger's only input now
  pids+=($!) names+=("$tag")
  echo $! > "$state/$tag.pid"
  servers+=("$tag=127.0.0.1:$p")
done

"$here/haproxy/make-config.sh" --bind "${bind:-*}:$port" --check-interval "$interval" \
  --stats-socket "$state/haproxy.sock" "${log[@]}" -o "$state/haproxy.cfg" "${servers[@]}"
haproxy -db -f "$state/haproxy.cfg" &
haproxy_pid=$!
echo $haproxy_pid > "$state/haproxy.pid"
echo "run-cluster: HAProxy on ${bind:-*}:$port in front of ${servers[*]}; state in $state"

while :; do
  ended=''
  status=0
  wait -n -p ended || status=$?
  if [ -z "$ended" ]; then continue; fi  # a trap interrupted the wait
  if [ "$ended" = "$haproxy_pid" ]; then
    echo "run-cluster: HAProxy ended (status $status); stopping the servers" >&2
    haproxy_pid=''
    stop
    exit 1
  fi
  for i in "${!pids[@]}"; do
    if [ "${pids[$i]}" = "$ended" ]; then
      echo "run-cluster: server ${names[$i]} (pid $ended) ended with status $status; HAProxy takes it out" >&2
      rm -f "$state/${names[$i]}.pid"
      unset "pids[$i]"
    fi
  done
done
