# Sourced by the scripts that run the app against the stand-in server.
#
# start_devserver BINARY LOGFILE [OPTION...]: starts the server on a free loopback port in the
# background, with the further options given (--uploads DIR, --notice NAME ...), and sets
# DEVSERVER_PID and DEVSERVER_HOST ("127.0.0.1:PORT", read from the line it prints when it
# listens). Returns non-zero when it does not come up within two minutes (a bound for a hang: a
# sanitized server on a loaded machine may take seconds).
start_devserver() {
  local binary="$1" log="$2" line=""
  shift 2
  "$binary" --port 0 "$@" >"$log" 2>&1 &
  DEVSERVER_PID=$!
  local until=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$until" ]; do
    line=$(grep -m1 -o 'listening on http://[0-9.]*:[0-9]*' "$log" || true)
    [ -n "$line" ] && break
    kill -0 "$DEVSERVER_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$line" ]; then
    echo "the stand-in server did not start:" >&2
    cat "$log" >&2
    return 1
  fi
  DEVSERVER_HOST=${line#listening on http://}
}

stop_devserver() {
  if [ -n "${DEVSERVER_PID:-}" ]; then
    kill "$DEVSERVER_PID" 2>/dev/null || true
    wait "$DEVSERVER_PID" 2>/dev/null || true
    DEVSERVER_PID=""
  fi
}

# write_settings HOME HOST [UPLOAD_HOST]: points an app data folder at a server.
write_settings() {
  mkdir -p "$1"
  printf '{"server":{"productionHost":"%s","uploadHost":"%s"}}\n' "$2" "${3:-$2}" >"$1/settings.json"
}
