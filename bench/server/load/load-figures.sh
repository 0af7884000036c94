#!/usr/bin/env bash
# load-figures.sh — the servers' load figures beside nginx, in one run, with the shared side-by-side
# tools: legacy GET /api/status, royale GET /game/status, and legacy POST /api/answers over many
# players (each in a private room of its own), twice; the legacy server's resident memory idle, at
# its highest under load and after each load; the request log's volume per million requests.
#
#   bench/server/load/load-figures.sh [--bin-dir build/release/bin] [--bench-dir ../shared/bench]
#       [--players 20000] [--conns 1000] [--seconds 10] [--rounds 2] [--answers-seconds 60]
#       [--only status|answers] [--data-dir DIR] [--logs-tmpfs SIZE]
#
# --logs-tmpfs 2m puts the logs on a tmpfs that small (mounted through sudo when not root), to see
# that a full disk stops logging, not serving.
#
# The servers are started pinned to the CPUs side-by-side gives the server side, with the default
# configuration (request logging on) and an answers stage an hour long (--stages 1,3600,1), so every
# post lands in it after the posting window. wrk runs at most 15 s at a time, so an answers load of
# 60 s is four 15 s runs of the target, each after one of nginx. Loopback only.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD

script=load-figures
usage_lines=12
source "$root/bench/server/load/figures-common.sh"
answers_seconds=60
logs_tmpfs=
own_option() {
  case $1 in
    --logs-tmpfs) logs_tmpfs=$2 ;;
    *) return 1 ;;
  esac
}
parse_figures_options "$@"
[[ -n $data ]] || data=$(mktemp -d /tmp/wz-load.XXXXXX)
mkdir -p "$data"
servers_pid=
sampler_pid=
as_root() { if [[ $(id -u) == 0 ]]; then "$@"; else sudo "$@"; fi; }
cleanup() {
  [[ -n $sampler_pid ]] && kill "$sampler_pid" 2>/dev/null || true
  if [[ -n $servers_pid ]]; then kill -TERM "$servers_pid" 2>/dev/null || true; wait "$servers_pid" 2>/dev/null || true; fi
  if [[ -n $logs_tmpfs ]]; then as_root umount "$data/logs" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [[ -n $logs_tmpfs ]]; then
  mkdir -p "$data/logs"
  as_root mount -t tmpfs -o "size=$logs_tmpfs" tmpfs "$data/logs"
fi

cpus=$("$sbs" --print-server-cpus)
taskset -c "$cpus" scripts/start-servers --data-dir "$data" --bin-dir "$bin_dir" --legacy-port 0 \
  --royale-port 0 --providers-port 0 --stages 1,3600,1 > "$data/start.log" 2>&1 &
servers_pid=$!
for _ in $(seq 1 600); do grep -q '^servers ready' "$data/start.log" && break; sleep 0.2; done
ready=$(grep -m1 '^servers ready' "$data/start.log") || { echo "load-figures: servers did not start" >&2; cat "$data/start.log" >&2; exit 1; }
legacy=$(grep -o 'legacy=[^ ]*' <<<"$ready" | cut -d= -f2)
royale=$(grep -o 'royale=[^ ]*' <<<"$ready" | cut -d= -f2); royale=${royale%/}
ca=$(grep -o 'ca=[^ ]*' <<<"$ready" | cut -d= -f2)
legacy_pid=$(ss -ltnpH "sport = :${legacy##*:}" | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2)
echo "servers: $ready (legacy pid $legacy_pid, cpus $cpus)"

rss_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$legacy_pid/status"; }
log_bytes() { du -cb "$data"/logs/* 2>/dev/null | tail -1 | cut -f1; }
log_lines() { cat "$data"/logs/*wyrazomat-legacy* 2>/dev/null | wc -l; }
# Highest resident memory seen while a load runs.
sample_peak() { local peak=0 r; while :; do r=$(rss_mb); ((r > peak)) && peak=$r && echo "$peak" > "$data/peak"; sleep 0.5; done; }

python3 "$bench_dir/device-tokens.py" "$legacy" "$ca" "$players" "$client_id" > "$data/tokens.txt"
grep -qv '^{' "$data/tokens.txt" || { echo "load-figures: device accounts failed: $(head -1 "$data/tokens.txt")" >&2; exit 1; }
bearer=$(python3 - "$legacy" "$ca" "$client_id" <<'EOF'
import http.client, json, ssl, sys, urllib.parse, uuid
u = urllib.parse.urlparse(sys.argv[1])
c = http.client.HTTPSConnection(u.hostname, u.port, context=ssl.create_default_context(cafile=sys.argv[2]))
c.request("POST", "/api/phoneauth", urllib.parse.urlencode({"phone_id": str(uuid.uuid4()), "client_id": sys.argv[3]}),
          {"Content-Type": "application/x-www-form-urlencoded"})
print(json.loads(c.getresponse().read())["NewToken"])
EOF
)
echo "memory idle: $(rss_mb) MB"

measure() {  # NAME URL [side-by-side options]
  local name=$1 url=$2; shift 2
  local b0 l0; b0=$(log_bytes); l0=$(log_lines)
  echo 0 > "$data/peak"; sample_peak & sampler_pid=$!
  echo "== $name"
  "$sbs" "$url" --conns "$conns" --rounds "$rounds" "$@" | grep -E 'median|target/nginx|warning|cpus:'
  kill "$sampler_pid"; wait "$sampler_pid" 2>/dev/null || true; sampler_pid=
  local b1 l1; b1=$(log_bytes); l1=$(log_lines)
  echo "memory: highest under load $(cat "$data/peak") MB, after $(rss_mb) MB;" \
       "logs grew $(( (b1 - b0) / 1024 )) KiB, $((l1 - l0)) legacy lines"
}

token=$(head -1 "$data/tokens.txt")
if [[ $only != answers ]]; then
  measure "legacy GET /api/status" "$legacy/api/status?access_token=$token" --seconds "$seconds"
  BEARER=$bearer measure "royale GET /game/status" "$royale/game/status" --seconds "$seconds" \
    --lua "$root/bench/server/load/bearer.lua"
fi
if [[ $only != status ]]; then
  for n in 1 2; do
    TOKENS=$data/tokens.txt measure "legacy POST /api/answers, $players players rotating (load $n)" \
      "$legacy/api/answers" --seconds 15 --rounds $(( (answers_seconds + 14) / 15 )) \
      --lua "$root/bench/server/load/post-answers-rooms.lua"
  done
  rows=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from answers").fetchone()[0])' \
    "$data/legacy.db")
  echo "answers stored durably: $rows rows (one per player and round)"
fi
sleep 5
echo "memory 5 s after the last load: $(rss_mb) MB"
echo "logs: $(ls -l "$data"/logs | tail -n +2 | awk '{ printf "%s %s B; ", $9, $5 }')"
if [[ -n $logs_tmpfs ]]; then
  echo "logs tmpfs: $(df -h --output=size,used,avail "$data/logs" | tail -1)"
  echo "last lines of the legacy server's stderr:"; tail -n 5 "$data/logs/wyrazomat-legacy.log"
fi
