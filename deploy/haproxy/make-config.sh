#!/usr/bin/env bash
# Writes an HAProxy configuration for several zebserver processes, each run
# with its own process tag (/tag=X): every request of a session goes to the
# process whose tag begins the session id, new sessions are spread round
# robin, and the health check is the server's load-balancer probe.
#
# Usage: deploy/haproxy/make-config.sh [options] TAG=HOST:PORT ...
#   --bind ADDR:PORT        where HAProxy listens (default *:8077)
#   --check-interval TIME   health check interval (default 2s)
#   --fall N                failed checks before a process is taken out (default 2)
#   --rise N                passed checks before it is taken back (default 2)
#   --stats-socket PATH     an admin socket ("show stat", draining a process)
#   --user NAME             the user HAProxy runs as after binding (with its group)
#   --chroot DIR            the folder HAProxy confines itself to
#   --log                   one log line per request on stdout
#   -o FILE                 write FILE instead of standard output
# Example: make-config.sh A=10.0.0.11:8101 B=10.0.0.12:8101 C=10.0.0.12:8102
# The processes: the package's units zebserver@TAG.service (PORT in
# /etc/zebserver/TAG.conf), or deploy/run-cluster.sh, which calls this.
set -euo pipefail

arguments="$*"  # for the header; without -o FILE, which changes nothing in the text
arguments=$(printf '%s\n' "$arguments" | sed -E 's/(^| )-o [^ ]+//')
bind='*:8077' interval=2s fall=2 rise=2 socket='' user='' chroot='' log=0 out=''
servers=()
die() { echo "make-config.sh: $*" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --bind) bind=${2:?}; shift 2 ;;
    --check-interval) interval=${2:?}; shift 2 ;;
    --fall) fall=${2:?}; shift 2 ;;
    --rise) rise=${2:?}; shift 2 ;;
    --stats-socket) socket=${2:?}; shift 2 ;;
    --user) user=${2:?}; shift 2 ;;
    --chroot) chroot=${2:?}; shift 2 ;;
    --log) log=1; shift ;;
    -o) out=${2:?}; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) die "unknown option $1" ;;
    *) servers+=("$1"); shift ;;
  esac
done
[ ${#servers[@]} -gt 0 ] || die "no servers (TAG=HOST:PORT ...)"
[[ $interval =~ ^[0-9]+(ms|s|m)?$ ]] || die "bad check interval: $interval"
[[ $fall =~ ^[1-9][0-9]*$ && $rise =~ ^[1-9][0-9]*$ ]] || die "bad --fall or --rise"

# A tag is what the server accepts (one or two of the characters an id's
# random part is drawn from); no tag may begin another, or the routing
# would be ambiguous.
tags=() addrs=()
for s in "${servers[@]}"; do
  tag=${s%%=*} addr=${s#*=}
  [[ $s == *=* && $tag =~ ^[A-Za-z1-9]{1,2}$ ]] || die "bad tag in '$s' (one or two of A-Z a-z 1-9)"
  [[ $addr =~ ^[^[:space:]]+:[0-9]+$ ]] || die "bad address in '$s' (HOST:PORT)"
  for t in "${tags[@]}"; do
    [[ $t == "$tag"* || $tag == "$t"* ]] && die "tags '$t' and '$tag' overlap"
  done
  tags+=("$tag") addrs+=("$addr")
done

config() {
  cat <<EOF
# HAProxy in front of ${#tags[@]} zebserver process(es), written by
#   deploy/haproxy/make-config.sh ${arguments}
# Each process runs with /tag=<its tag> and /trustedproxy=<this HAProxy's address>.
global
EOF
  if [ -n "$chroot" ]; then echo "    chroot $chroot"; fi
  if [ -n "$user" ]; then printf '    user %s\n    group %s\n' "$user" "$user"; fi
  if [ -n "$socket" ]; then echo "    stats socket $socket mode 600 level admin"; fi
  if [ $log = 1 ]; then echo "    log stdout format raw local0 info"; fi
  cat <<EOF

defaults
    mode http
EOF
  if [ $log = 1 ]; then printf '    log global\n    option httplog\n'; fi
  cat <<EOF
    option http-keep-alive
    timeout connect 5s
    timeout client 60s
    # Long enough for the longest event a session may run.
    timeout server 5m
    timeout http-request 30s
    timeout http-keep-alive 60s
    timeout queue 60s
    timeout check 5s
    # A process that refuses connections, or closes one without a word (it
    # died with the request on its way): after the retries the request goes
    # to another process, which answers "Session not found" for a session
    # that lived in the dead one. A live process answers every request it
    # has run, so an event is never run twice; replies that are merely slow
    # are not retried.
    retries 2
    retry-on conn-failure empty-response
    option redispatch

frontend zeb_front
    bind $bind
    # The servers take the client's address from the last entry.
    option forwardfor
    # Lets the rules below read the form body of event posts.
    option http-buffer-request

    # The session id, where the server looks for it: the "_S_ID" parameter of
    # the query, then of the form body; then inside "_fp_" (the field values);
    # then in the Base64 text after "--EXECURL--" (callbacks from external
    # windows); last, the session cookie of the one-session-per-browser rule.
    acl zeb_sid_found var(txn.zeb_sid) -m len 1:
    http-request set-var(txn.zeb_sid) urlp(_S_ID),url_dec
    http-request set-var(txn.zeb_sid) req.body_param(_S_ID),url_dec if !zeb_sid_found
    http-request set-var(txn.zeb_sid) "urlp(_fp_),url_dec,regsub('(?s)^(?:(?:.*?&)?_S_ID=([^&]*).*|.*)','\\\\1')" if !zeb_sid_found
    http-request set-var(txn.zeb_sid) "req.body_param(_fp_),url_dec,regsub('(?s)^(?:(?:.*?&)?_S_ID=([^&]*).*|.*)','\\\\1')" if !zeb_sid_found
    http-request set-var(txn.zeb_sid) "query,regsub('(?s)^(?:.*?--EXECURL--([^&]*).*|.*)','\\\\1'),b64dec,regsub('(?s)^(?:(?:.*?[?&])?_S_ID=([^&]*).*|.*)','\\\\1')" if !zeb_sid_found { query -m sub -- --EXECURL-- }
    http-request set-var(txn.zeb_sid) "req.body,regsub('(?s)^(?:.*?--EXECURL--([^&]*).*|.*)','\\\\1'),b64dec,regsub('(?s)^(?:(?:.*?[?&])?_S_ID=([^&]*).*|.*)','\\\\1')" if !zeb_sid_found { req.body -m sub -- --EXECURL-- }
    http-request set-var(txn.zeb_sid) req.cook(ZEB_GUI_SESSION_ID) if !zeb_sid_found

    # Files (a path with a "." in it, as the server tells them apart) take
    # turns of their own: otherwise the files a page loads would decide
    # which process the next new session goes to.
    use_backend zeb_files if { path_sub . }
    default_backend zeb_servers

# Sessions: a new one goes to the next process in turn, every later request
# to the process whose tag begins its id.
backend zeb_servers
    balance roundrobin
    option httpchk GET /?DUMMYTEST=1
    http-check expect status 200
    default-server check inter $interval fall $fall rise $rise maxconn 450
EOF
  servers ''
  cat <<EOF

# Files: any process serves them, but a process's cache files
# (/cache/<name>-<tag>/...) only it; the health of the processes is that
# seen by the checks above.
backend zeb_files
    balance roundrobin
EOF
  servers track
}

# The servers of a backend with the rules that pin sessions and cache files
# to them; with "track" they follow the checks of those in zeb_servers.
servers() {
  local track=$1 i t
  for i in "${!tags[@]}"; do
    t=${tags[$i]}
    echo "    use-server $t if { var(txn.zeb_sid) -m beg $t }"
    echo "    use-server $t if { path_reg /cache/[^/]+-$t/ }"
    if [ -n "$track" ]; then
      echo "    server $t ${addrs[$i]} track zeb_servers/$t maxconn 450"
    else
      echo "    server $t ${addrs[$i]}"
    fi
  done
}

if [ -n "$out" ]; then config > "$out"; else config; fi
