#!/usr/bin/env bash
# fleet-figures.sh — the legacy server beside nginx on SQLite with one instance (start-servers), and on
# PostgreSQL with one and with three instances behind HAProxy (start-fleet), in one run with the shared
# side-by-side tools: GET /api/status, POST /api/answers over many players rotating (each in a private
# room of its own, so every first post is a durable row), and GET /api/results of one public round that
# holds many players' answers. Ends with one table and how p99 grows from one PostgreSQL instance to three.
#
#   bench/server/load/fleet-figures.sh [--bin-dir build/release/bin] [--bench-dir ../shared/bench]
#       [--players 20000] [--results-players 10000] [--conns 1000] [--seconds 10] [--rounds 2]
#       [--answers-seconds 30] [--setups sqlite-1,postgres-1,postgres-3] [--only status|answers|results]
#       [--data-dir DIR]
#
# Every server side (instances, HAProxy, PostgreSQL) runs pinned to the CPUs side-by-side gives the
# server. Status and answers run with an answers stage an hour long (--stages 1,3600,1); results with a
# results stage an hour long (--stages 1,1,3600) after the round's rows were written straight into the
# database, as that many players posting inside one posting window would have. Loopback only.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD

script=fleet-figures
usage_lines=11
source "$root/bench/server/load/figures-common.sh"
answers_seconds=30
results_players=10000
setups=sqlite-1,postgres-1,postgres-3
own_option() {
  case $1 in
    --results-players) results_players=$2 ;;
    --setups) setups=$2 ;;
    *) return 1 ;;
  esac
}
parse_figures_options "$@"
(( results_players <= players )) || { echo "fleet-figures: --results-players is more than --players" >&2; exit 2; }
[[ -n $data ]] || data=$(mktemp -d /tmp/wz-fleet-load.XXXXXX)
mkdir -p "$data"
chmod o+x "$data"  # PostgreSQL runs as nobody below it
table=$data/table.txt
: > "$table"
servers_pid=
stop_servers() {
  if [[ -n $servers_pid ]]; then kill -TERM "$servers_pid" 2>/dev/null || true; wait "$servers_pid" 2>/dev/null || true; fi
  servers_pid=
}
trap stop_servers EXIT
cpus=$("$sbs" --print-server-cpus)
post_lua=$root/bench/server/load/post-answers-rooms.lua

start_setup() {  # SETUP STAGES: sets dir, legacy, ca
  local setup=$1 stages=$2 engine=${1%-*} instances=${1##*-}
  dir=$data/$setup
  mkdir -p "$dir/dict"
  # The dictionaries are built once, by the first setup's start.
  [[ -z ${dict_made:-} ]] || cp -n "$dict_made"/*.dawg "$dir/dict/"
  local start=(scripts/start-servers)
  [[ $engine == sqlite ]] || start=(scripts/start-fleet --instances "$instances")
  [[ $engine != sqlite || $instances == 1 ]] || { echo "fleet-figures: SQLite runs one instance only" >&2; exit 2; }
  taskset -c "$cpus" "${start[@]}" --data-dir "$dir" --bin-dir "$bin_dir" --legacy-port 0 --royale-port 0 \
    --providers-port 0 --stages "$stages" > "$dir/start.log" 2>&1 &
  servers_pid=$!
  for _ in $(seq 1 900); do grep -q '^servers ready' "$dir/start.log" && break; sleep 0.2; done
  local ready
  ready=$(grep -m1 '^servers ready' "$dir/start.log") || { echo "fleet-figures: $setup did not start" >&2; cat "$dir/start.log" >&2; exit 1; }
  legacy=$(grep -o 'legacy=[^ ]*' <<<"$ready" | cut -d= -f2)
  ca=$(grep -o 'ca=[^ ]*' <<<"$ready" | cut -d= -f2)
  echo "== $setup: $ready"
  dict_made=${dict_made:-$dir/dict}
}

sql() {  # SQL: run on the legacy database of the setup in $dir
  if [[ -f $dir/pg/fleet.conf ]]; then
    PGPASSWORD=$(< "$dir/keys/pg-password") \
      psql -h 127.0.0.1 -p "$(awk '/^port/ { print $3 }' "$dir/pg/fleet.conf")" -U wz -d wz_legacy -tAqc "$1"
  else
    python3 -c 'import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
for row in c.execute(sys.argv[2]): print(*row)
c.commit()' "$dir/legacy.db" "$1"
  fi
}

measure() {  # SETUP WHAT URL [side-by-side options]: prints the run, adds a table row
  local setup=$1 what=$2 url=$3; shift 3
  local out
  out=$("$sbs" "$url" --conns "$conns" "$@" | tee -a /dev/stderr | grep -E 'median|target/nginx|warning') || true
  local target nginx ratio
  target=$(grep '^target median' <<<"$out" || true)
  nginx=$(grep '^nginx median' <<<"$out" || true)
  ratio=$(grep -o 'target/nginx rps=[0-9.]*' <<<"$out" | cut -d= -f2 || true)
  field() { grep -o "$1=[0-9.]*" <<<"$2" | cut -d= -f2; }
  printf '%-11s %-22s %9s %9s %8s %9s %9s %8s %8s %8s\n' "$setup" "$what" "$(field rps "$target")" \
    "$(field p99_ms "$target")" "$(field errors "$target")" "$(field rps "$nginx")" "$(field p99_ms "$nginx")" \
    "${ratio:-?}" "$(field srv_cpu "$target")" "$(field wrk_cpu "$target")" >> "$table"
}

IFS=, read -ra setup_list <<<"$setups"
for setup in "${setup_list[@]}"; do
  start_setup "$setup" 1,3600,1
  python3 "$bench_dir/device-tokens.py" "$legacy" "$ca" "$players" "$client_id" > "$dir/tokens.txt"
  grep -qv '^{' "$dir/tokens.txt" || { echo "fleet-figures: device accounts failed: $(head -1 "$dir/tokens.txt")" >&2; exit 1; }
  token=$(head -1 "$dir/tokens.txt")
  if [[ -z $only || $only == status ]]; then
    measure "$setup" "GET /api/status" "$legacy/api/status?access_token=$token" --seconds "$seconds" --rounds "$rounds"
  fi
  if [[ -z $only || $only == answers ]]; then
    TOKENS=$dir/tokens.txt measure "$setup" "POST /api/answers" "$legacy/api/answers" --seconds 15 \
      --rounds $(( (answers_seconds + 14) / 15 )) --lua "$post_lua"
    echo "$setup: answers stored durably: $(sql 'SELECT COUNT(*) FROM answers') rows"
  fi
  stop_servers
  [[ -z $only || $only == results ]] || continue

  # One public round in its results stage, holding the answers of results_players players.
  start_setup "$setup" 1,1,3600
  round=$(( $(date +%s%3N) / 3602000 ))
  sql "INSERT INTO answers (round_no, room, player_id, points, words, longest, longest_len, posted_us, week, word_list)
       SELECT $round, '', id, id % 97, 3, 'żółw', 4, $round * 3602000000 + id, 'fleet-figures', 'żółw,gęś,łąka'
       FROM players WHERE true ORDER BY id LIMIT $results_players ON CONFLICT DO NOTHING" > /dev/null
  echo "$setup: round $round holds $(sql "SELECT COUNT(*) FROM answers WHERE round_no = $round AND room = ''") answers"
  measure "$setup" "GET /api/results" "$legacy/api/results?access_token=$token" --seconds "$seconds" --rounds "$rounds"
  stop_servers
done

echo
echo "legacy server beside nginx, $conns connections; answers: $players players rotating; results: $results_players players in one round"
printf '%-11s %-22s %9s %9s %8s %9s %9s %8s %8s %8s\n' setup request rps p99_ms errors nginx_rps nginx_p99 ratio \
  srv_cpu wrk_cpu
cat "$table"
for what in "GET /api/status" "POST /api/answers" "GET /api/results"; do
  one=$(grep "^postgres-1 *$what" "$table" | awk '{ print $(NF-6) }' || true)
  three=$(grep "^postgres-3 *$what" "$table" | awk '{ print $(NF-6) }' || true)
  [[ -n $one && -n $three ]] && awk -v a="$one" -v b="$three" -v w="$what" \
    'BEGIN { if (a > 0) printf "p99 growth 1 -> 3 instances, %s: %.2fx (%s ms -> %s ms)\n", w, b / a, a, b }'
done
