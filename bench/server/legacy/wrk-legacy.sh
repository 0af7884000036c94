#!/usr/bin/env bash
# wrk-legacy.sh — GET /api/status and POST /api/answers of wyrazomat-legacy
# under wrk on loopback (keep-alive, 1000 connections by default), each beside
# nginx serving a static 200 when bench/server/http/wrk-compare.sh is there.
#
#   bench/server/legacy/wrk-legacy.sh [--bin-dir build/legacy-release/bin]
#       [--connections 1000] [--threads 4] [--duration 10s] [--players 2000] [--dict FILE]
#
# A fresh data directory is made under /tmp; the round's answers stage is made
# an hour long (--stages 1,3600,1) so every post lands in it. Posts rotate over
# --players device accounts: the first post of each is a new durable row, the
# rest are repeats, which still go through the group committer and a commit.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD

bin_dir=build/legacy-release/bin
connections=1000
threads=4
duration=10s
players=2000
dict=
while [[ $# -gt 0 ]]; do
  case $1 in
    --bin-dir) bin_dir=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --players) players=$2; shift 2 ;;
    --dict) dict=$2; shift 2 ;;
    *) echo "wrk-legacy.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
data=$(mktemp -d /tmp/wrk-legacy.XXXXXX)
server_pid=
cleanup() {
  if [[ -n "$server_pid" ]]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$data"
}
trap cleanup EXIT

"$root/scripts/make-certs" "$data/tls" >/dev/null
mkdir -p "$data/keys" "$data/dict"
openssl genpkey -algorithm ed25519 -out "$data/keys/legacy-jwt.pem" 2>/dev/null
openssl pkey -in "$data/keys/legacy-jwt.pem" -pubout -out "$data/keys/legacy-jwt.pub.pem"
openssl rand -hex 32 > "$data/keys/board-secret"
openssl rand -hex 16 > "$data/keys/facebook-app-secret"
if [[ -n "$dict" ]]; then
  cp "$dict" "$data/dict/classic.dawg"
else
  "$bin_dir/wyrazomat-dict" --out-dir "$data/dict" --only classic >/dev/null
fi

python3 - "$root/config/legacy.json" "$data/legacy.json" <<'EOF'
import json, sys
c = json.load(open(sys.argv[1]))
c.setdefault("http", {})["log_requests"] = False
json.dump(c, open(sys.argv[2], "w"))
EOF

"$bin_dir/wyrazomat-legacy" --config "$data/legacy.json" --data-dir "$data" --listen 127.0.0.1:0 \
  --stages 1,3600,1 > "$data/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 300); do grep -q '^listening on ' "$data/server.log" && break; sleep 0.1; done
url=$(grep -o 'https://[0-9.:]*' "$data/server.log" | head -1)
[[ -n "$url" ]] || { echo "wrk-legacy.sh: the server did not start:" >&2; cat "$data/server.log" >&2; exit 1; }

# Device accounts over one keep-alive connection; tokens one a line.
python3 - "$url" "$data/tls/ca.pem" "$players" > "$data/tokens.txt" <<'EOF'
import http.client, json, ssl, sys, urllib.parse, uuid
url, ca, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
host, port = urllib.parse.urlparse(url).hostname, urllib.parse.urlparse(url).port
conn = http.client.HTTPSConnection(host, port, context=ssl.create_default_context(cafile=ca))
for _ in range(n):
    conn.request("POST", "/api/createphoneaccount", f"phone_id={uuid.uuid4()}&client_id=c83e1a7f40d92b56e1f07a3c",
                 {"Content-Type": "application/x-www-form-urlencoded"})
    print(json.loads(conn.getresponse().read())["AccessToken"])
EOF
token=$(head -1 "$data/tokens.txt")
# Judged like any post; whether they are on the board changes nothing in the cost.
words="KOT,PIES,DOM,OKNO,ZAMEK,TRAWA,RAK,SOK"

cat > "$data/answers.lua" <<EOF
local tokens = {}
for line in io.lines("$data/tokens.txt") do tokens[#tokens + 1] = line end
local next_token = 0
request = function()
  next_token = next_token % #tokens + 1
  return wrk.format("POST", "/api/answers?access_token=" .. tokens[next_token],
    {["Content-Type"] = "application/x-www-form-urlencoded"}, "word_list=$words")
end
EOF

compare=$root/bench/server/http/wrk-compare.sh
run() {  # name, path, [lua]
  echo "== $1"
  if [[ -x "$compare" ]]; then
    "$compare" --url "$url$2" --tls-dir "$data/tls" --connections "$connections" --threads "$threads" \
      --duration "$duration" ${3:+--lua "$3"}
  else
    wrk -c"$connections" -t"$threads" -d"$duration" --latency ${3:+-s "$3"} "$url$2" |
      grep -E 'Requests/sec|99%|Non-2xx|Socket errors'
  fi
}
# /healthz is the framework alone: the ceiling the endpoints below work under.
run "GET /healthz" "/healthz"
run "GET /api/status" "/api/status?access_token=$token"
run "POST /api/answers" "/api/answers" "$data/answers.lua"
rows=$(python3 - "$data/legacy.db" <<'EOF'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from answers").fetchone()[0])
EOF
)
echo "answers stored durably: $rows rows (one per player and round)"
