# Sourced by start-servers and start-fleet: their options, the preparation of
# the data directory (certificates, keys, dictionaries; each only if absent),
# the configurations that follow the ports in use, and the wait for a
# program's health check. Expects `repo` and `script` (the name in messages).

data_dir=""
bin_dir="$repo/build/release/bin"
config_dir="$repo/config"
legacy_port=8441
royale_port=8442
providers_port=8443
stages=""
health_timeout=${WZ_HEALTH_TIMEOUT:-30}

# Takes one of the options both scripts accept; 1 when it is not one of them.
# Sets `taken` to how many words it used.
take_server_option() {
  case "$1" in
    --data-dir) data_dir=${2:?}; taken=2 ;;
    --bin-dir) bin_dir=${2:?}; taken=2 ;;
    --config-dir) config_dir=${2:?}; taken=2 ;;
    --legacy-port) legacy_port=${2:?}; taken=2 ;;
    --royale-port) royale_port=${2:?}; taken=2 ;;
    --providers-port) providers_port=${2:?}; taken=2 ;;
    --stages) stages=${2:?}; taken=2 ;;
    *) return 1 ;;
  esac
}

# Port 0 asks for any free loopback port. They are chosen here rather than by
# the servers, because the legacy server must know its own address (avatar
# links) and the providers' address before it starts.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

check_server_options() {
  [[ -n "$data_dir" ]] || { echo "$script: --data-dir is required" >&2; usage; }
  local p
  for p in "$legacy_port" "$royale_port" "$providers_port"; do
    [[ "$p" =~ ^[0-9]+$ && "$p" -le 65535 ]] || { echo "$script: bad port '$p'" >&2; exit 2; }
  done
  if [[ -n "$stages" && ! "$stages" =~ ^[1-9][0-9]*,[1-9][0-9]*,[1-9][0-9]*$ ]]; then
    echo "$script: --stages wants GAME,ANSWERS,RESULTS in whole seconds, got '$stages'" >&2
    exit 2
  fi
  [[ "$legacy_port" != 0 ]] || legacy_port=$(free_port)
  [[ "$royale_port" != 0 ]] || royale_port=$(free_port)
  [[ "$providers_port" != 0 ]] || providers_port=$(free_port)
  local prog cfg
  for prog in wyrazomat-legacy wyrazomat-royale wyrazomat-providers; do
    [[ -x "$bin_dir/$prog" ]] || { echo "$script: $bin_dir/$prog not found (build it, or pass --bin-dir)" >&2; exit 2; }
  done
  for cfg in legacy royale providers; do
    [[ -f "$config_dir/$cfg.json" ]] || { echo "$script: $config_dir/$cfg.json not found" >&2; exit 2; }
  done
}

prepare_data_dir() {
  mkdir -p "$data_dir"/{tls,keys,dict,logs,avatars}
  data_dir=$(cd "$data_dir" && pwd)

  "$repo/scripts/make-certs" "$data_dir/tls"

  # Keys: made once, never overwritten, readable by the owner only.
  (
    umask 077
    for name in legacy-jwt apple-signing; do
      key="$data_dir/keys/$name.pem"
      if [[ ! -s "$key" ]]; then
        openssl genpkey -algorithm ed25519 -out "$key.tmp"
        mv "$key.tmp" "$key"
      fi
      if [[ ! -s "$data_dir/keys/$name.pub.pem" ]]; then
        openssl pkey -in "$key" -pubout -out "$data_dir/keys/$name.pub.pem.tmp"
        mv "$data_dir/keys/$name.pub.pem.tmp" "$data_dir/keys/$name.pub.pem"
      fi
    done
    for name in board-secret facebook-app-secret; do
      if [[ ! -s "$data_dir/keys/$name" ]]; then
        openssl rand -hex 32 > "$data_dir/keys/$name.tmp"
        mv "$data_dir/keys/$name.tmp" "$data_dir/keys/$name"
      fi
    done
    chmod 600 "$data_dir"/keys/*
  )

  if [[ ! -s "$data_dir/dict/classic.dawg" || ! -s "$data_dir/dict/royale.dawg" ]]; then
    [[ -x "$bin_dir/wyrazomat-dict" ]] || { echo "$script: $bin_dir/wyrazomat-dict not found" >&2; exit 2; }
    echo "$script: building dictionaries into $data_dir/dict" >&2
    if ! "$bin_dir/wyrazomat-dict" --out-dir "$data_dir/dict" > "$data_dir/logs/wyrazomat-dict.log" 2>&1; then
      echo "$script: wyrazomat-dict failed; the end of $data_dir/logs/wyrazomat-dict.log:" >&2
      tail -n 20 "$data_dir/logs/wyrazomat-dict.log" >&2
      exit 1
    fi
  fi
  # The owner's only: a configuration may carry a database password.
  run_config="$data_dir/run-config"
  mkdir -p "$run_config"
  chmod 700 "$run_config"
}

# write_server_config NAME DESTINATION [JSON]: the configuration NAME.json of
# --config-dir, with the JSON merged into it (as a merge patch). The legacy
# server's loopback addresses follow the ports in use; addresses of other
# hosts in the configuration are left as they are.
write_server_config() {
  python3 - "$config_dir/$1.json" "$2" "$1" "$legacy_port" "$providers_port" "${3:-{\}}" <<'PY'
import json, sys
from urllib.parse import urlsplit, urlunsplit
src, dst, name, legacy_port, providers_port, patch = sys.argv[1:]
config = json.load(open(src, encoding="utf-8"))
def on_port(url, port):
    parts = urlsplit(url)
    if parts.hostname not in ("127.0.0.1", "localhost", "::1"):
        return url
    host = f"[{parts.hostname}]" if ":" in parts.hostname else parts.hostname
    return urlunsplit(parts._replace(netloc=f"{host}:{port}"))
if name == "legacy":
    config["publicUrl"] = on_port(config.get("publicUrl", "https://127.0.0.1:8441"), legacy_port)
    providers = config.setdefault("providers", {})
    providers["baseUrl"] = on_port(providers.get("baseUrl", "https://127.0.0.1:8443"), providers_port)
def merge(target, change):
    for key, value in change.items():
        if isinstance(value, dict) and isinstance(target.get(key), dict):
            merge(target[key], value)
        else:
            target[key] = value
merge(config, json.loads(patch))
json.dump(config, open(dst, "w", encoding="utf-8"), indent=2, ensure_ascii=False)
PY
}

# wait_healthy PID LOG PORT [proxied]: waits (up to health_timeout) until the
# program printed its "listening on" line (whose port it takes; a LOG of "-"
# keeps PORT) and answers /healthz over verified HTTPS (after a PROXY header
# when proxied); sets `healthy_port`. 1 when it exited first or the time ran
# out, with `why` saying which.
wait_healthy() {
  local pid=$1 log=$2 line deadline=$((SECONDS + health_timeout)) extra=()
  [[ "${4:-}" != proxied ]] || extra=(--haproxy-protocol)
  healthy_port=$3
  while :; do
    kill -0 "$pid" 2>/dev/null || { why="exited during start-up"; return 1; }
    line=$3
    [[ "$log" == - ]] || line=$(grep -m1 -o 'listening on https://[^ ]*' "$log" 2>/dev/null || true)
    if [[ -n "$line" ]]; then
      healthy_port=${line##*:}
      if curl -sf --noproxy '*' --max-time 2 "${extra[@]}" --cacert "$data_dir/tls/ca.pem" \
          "https://127.0.0.1:$healthy_port/healthz" > /dev/null 2>&1; then
        return 0
      fi
    fi
    if (( SECONDS >= deadline )); then
      why="did not pass its health check on https://127.0.0.1:$healthy_port/healthz within ${health_timeout}s"
      return 1
    fi
    sleep 0.1
  done
}

servers_ready_line() {
  echo "servers ready legacy=https://127.0.0.1:$1 royale=https://127.0.0.1:$2/ providers=https://127.0.0.1:$3" \
    "ca=$data_dir/tls/ca.pem"
}
