#!/usr/bin/env bash
# scripts/start-servers against stand-in programs (the test service under the
# three server names): prepares the data dir once, reports ready with real
# ports, passes --stages to legacy/royale only, stops everything on SIGTERM,
# and exits non-zero, stopping the rest, when one program dies.
set -euo pipefail
repo=$1 service=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for p in wyrazomat-legacy wyrazomat-royale wyrazomat-providers; do
  printf '#!/bin/sh\nexec "%s" "$@"\n' "$service" > "$work/bin/$p"
done
printf '#!/bin/sh\nmkdir -p "$2" && echo d > "$2/classic.dawg" && echo d > "$2/royale.dawg"\n' > "$work/bin/wyrazomat-dict"
chmod +x "$work/bin/"*
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; exit 1; fi; }

run() {
  "$repo/scripts/start-servers" --data-dir "$work/data" --bin-dir "$work/bin" --legacy-port 0 --royale-port 0 \
    --providers-port 0 --stages 4,2,3 > "$work/out" 2> "$work/err" &
  pid=$!
  for _ in $(seq 300); do grep -q '^servers ready' "$work/out" && return 0; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  cat "$work/err" >&2
  return 1
}
url() { grep -o "$1=https://127.0.0.1:[0-9]*" "$work/out" | cut -d= -f2; }

check run "servers ready line"
check '[[ $(wc -l < "$work/out") -eq 1 ]]' "exactly one line on stdout"
check 'grep -Eq "^servers ready legacy=https://127.0.0.1:[0-9]+ royale=https://127.0.0.1:[0-9]+/ providers=https://127.0.0.1:[0-9]+ ca=$work/data/tls/ca.pem$" "$work/out"' "line format"
ca="$work/data/tls/ca.pem"
check 'grep -q "\"baseUrl\": \"$(url providers)\"" "$work/data/run-config/legacy.json"' "legacy told the providers' port"
check 'grep -q "\"publicUrl\": \"$(url legacy)\"" "$work/data/run-config/legacy.json"' "legacy told its own port"
check '[[ $(curl -s --noproxy "*" --cacert "$ca" "$(url legacy)/stages") == "[4,2,3]" ]]' "legacy got --stages"
check '[[ $(curl -s --noproxy "*" --cacert "$ca" "$(url royale)/stages") == "[4,2,3]" ]]' "royale got --stages"
check '[[ $(curl -s --noproxy "*" --cacert "$ca" "$(url providers)/stages") == "null" ]]' "providers without --stages"
for f in tls/server-key.pem tls/ca-key.pem keys/legacy-jwt.pem keys/apple-signing.pem keys/board-secret keys/facebook-app-secret; do
  check '[[ $(stat -c %a "$work/data/$f") == 600 ]]' "$f is mode 0600"
done
check '[[ -s "$work/data/keys/legacy-jwt.pub.pem" && -s "$work/data/dict/classic.dawg" ]]' "keys and dictionaries made"
secret=$(cat "$work/data/keys/board-secret")
kill -TERM $pid
check 'wait $pid' "exit 0 on SIGTERM"
check '! pgrep -f "$work/data" > /dev/null' "all programs stopped"

check run "second start on the same data dir"
check '[[ $(cat "$work/data/keys/board-secret") == "$secret" ]]' "existing keys kept"
victim=$(pgrep -P $pid | head -n1)
check '[[ -n "$victim" ]]' "a server child to stop"
kill -KILL "$victim"
set +e; wait $pid; rc=$?; set -e
check '[[ $rc -ne 0 ]]' "non-zero exit when a program dies"
check 'grep -q "stopped unexpectedly" "$work/err"' "names the program that died"
sleep 0.5
check '! pgrep -f "$work/data" > /dev/null' "the rest were stopped"
echo "start-servers contract holds"
