#!/usr/bin/env bash
# wrk-compare.sh --url URL --tls-dir DIR [--lua FILE] [--connections 1000]
#                [--threads 4] [--duration 10s] [--nginx-workers auto]
#
# Load on loopback, side by side in one run: nginx serving a static 200 over
# HTTPS with the same certificate (DIR/server.pem, DIR/server-key.pem), then
# the given server endpoint, both under the same wrk settings. Prints
# requests/s and p99 latency for each. --lua passes a wrk script (for example
# one that POSTs a form) to both runs.
set -euo pipefail
url="" tls_dir="" lua="" connections=1000 threads=4 duration=10s workers=auto
while [[ $# -gt 0 ]]; do
  case "$1" in
    --url) url=$2; shift 2 ;;
    --tls-dir) tls_dir=$2; shift 2 ;;
    --lua) lua=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --nginx-workers) workers=$2; shift 2 ;;
    *) sed -n '2,3p' "$0" >&2; exit 2 ;;
  esac
done
[[ -n "$url" && -n "$tls_dir" ]] || { sed -n '2,3p' "$0" >&2; exit 2; }
case "$url" in
  https://127.*|https://localhost*|https://\[::1\]*) ;;
  *) echo "wrk-compare: loopback addresses only" >&2; exit 2 ;;
esac
tls_dir=$(cd "$tls_dir" && pwd)
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
nginx_pid=""
cleanup() {
  [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/tmp"
cat > "$work/nginx.conf" <<CONF
worker_processes $workers;
pid $work/nginx.pid;
error_log $work/error.log warn;
daemon off;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp;
  scgi_temp_path $work/tmp;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $tls_dir/server.pem;
    ssl_certificate_key $tls_dir/server-key.pem;
    ssl_protocols TLSv1.2 TLSv1.3;
    keepalive_requests 1000000;
    location / { default_type application/json; return 200 '{"status":"ok"}'; }
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do
  curl -s --noproxy '*' --cacert "$tls_dir/ca.pem" "https://127.0.0.1:$port/" > /dev/null 2>&1 && break
  sleep 0.1
done

run() {
  local name=$1 target=$2
  local args=(-c"$connections" -t"$threads" -d"$duration" --latency)
  [[ -n "$lua" ]] && args+=(-s "$lua")
  wrk "${args[@]}" "$target" > "$work/$name.out" 2>&1 || true
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/$name.out")
  p99=$(awk '$1 == "99%" {print $2}' "$work/$name.out")
  errors=$(grep -E 'Socket errors|Non-2xx' "$work/$name.out" | tr -s ' ' | paste -sd';' - || true)
  printf '%-8s %-45s %12s %10s  %s\n' "$name" "$target" "${rps:-?}" "${p99:-?}" "$errors"
}
echo "wrk -c$connections -t$threads -d$duration --latency${lua:+ -s $lua}"
printf '%-8s %-45s %12s %10s\n' "" "target" "requests/s" "p99"
run nginx "https://127.0.0.1:$port/"
run server "$url"
