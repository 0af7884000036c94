#!/bin/sh
# Runs a test program inside a private session bus with a fresh, unlocked
# keyring in a temp home, so the user's own keyring is never touched. When no
# private bus can be started the program runs with no bus at all, and its
# keyring tests skip.
# Usage: run-with-keyring.sh PROGRAM [ARGS...]
set -u
if [ -z "${WZ_PRIVATE_BUS:-}" ]; then
  if command -v dbus-run-session >/dev/null 2>&1 && dbus-run-session -- true >/dev/null 2>&1; then
    WZ_PRIVATE_BUS=1 exec dbus-run-session -- sh "$0" "$@"
  fi
  echo "run-with-keyring: no private session bus could be started" >&2
  unset DBUS_SESSION_BUS_ADDRESS
fi
home=$(mktemp -d)
trap 'kill "${GNOME_KEYRING_PID:-}" 2>/dev/null; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -n "${WZ_PRIVATE_BUS:-}" ] && command -v gnome-keyring-daemon >/dev/null 2>&1; then
  eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
fi
"$@"
