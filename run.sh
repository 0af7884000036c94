#!/usr/bin/env bash
# The main job: builds a Release, prepares var/, starts the servers on loopback
# with their embedded storage and opens the game window. Closing the window
# stops the servers.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the game window cannot open." >&2
  echo "run.sh: start it from a desktop session (or under Xvfb), or drive it without a window:" >&2
  echo "run.sh:   build/release/bin/wyrazomat --headless --script FILE" >&2
  exit 3
fi

./scripts/install-deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWZ_BUILD_TESTS=OFF -DWZ_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"

mkdir -p var/logs
servers_pid=
stop_servers() {
  if [ -n "$servers_pid" ] && kill -0 "$servers_pid" 2>/dev/null; then
    kill -TERM "$servers_pid" 2>/dev/null || true
    wait "$servers_pid" 2>/dev/null || true
  fi
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

ready_log=var/logs/start-servers.out
: > "$ready_log"
./scripts/start-servers --data-dir var --bin-dir build/release/bin > "$ready_log" 2>&1 &
servers_pid=$!
for _ in $(seq 1 1200); do
  grep -q '^servers ready ' "$ready_log" && break
  if ! kill -0 "$servers_pid" 2>/dev/null; then
    echo "run.sh: the servers did not start:" >&2
    cat "$ready_log" >&2
    exit 1
  fi
  sleep 0.1
done
grep '^servers ready ' "$ready_log" || { echo "run.sh: the servers did not report ready in 120 s; see $ready_log" >&2; exit 1; }

build/release/bin/wyrazomat --config config/wyrazomat.json --data-dir var/client "$@"
