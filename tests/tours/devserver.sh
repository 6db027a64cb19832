# Sourced by the scripts that run the app against the stand-in server.
#
# The sanitized programs they start report code by its address alone: at each end, the leak check
# looks up the names of the code of every leak it is told to ignore (the system libraries'), which
# starts the symbolizer on the app's executable of more than a hundred megabytes, about a second
# of the processor at each of the tests' launches. The leaks told to ignore are named by library,
# which needs no symbolizer, and show_errors names the code of a report when a run fails.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}symbolize=0"
#
# start_devserver BINARY LOGFILE [OPTION...]: starts the server on a free loopback port in the
# background, with the further options given (--uploads DIR, --notice NAME ...), and sets
# DEVSERVER_PID and DEVSERVER_HOST ("127.0.0.1:PORT", read from the line it prints when it
# listens). Returns non-zero when it does not come up within two minutes (a bound for a hang: a
# sanitized server on a loaded machine may take seconds).
start_devserver() {
  local binary="$1" log="$2" line="" host="" nap
  shift 2
  # Made here: the server's own redirection may come after the first look at it.
  : >"$log"
  "$binary" --port 0 "$@" >"$log" 2>&1 &
  DEVSERVER_PID=$!
  # The log is read and the 50 ms waited by the shell itself (a read that times out on a pipe nobody
  # else opens): a sanitized server takes a second or more to start, and each process started is
  # costly. (A named pipe: the shell may wait without end for the process behind an unnamed one.)
  mkfifo "$log.nap"
  exec {nap}<>"$log.nap"
  rm -f "$log.nap"
  local until=$((SECONDS + 120))
  while [ -z "$host" ] && [ "$SECONDS" -lt "$until" ]; do
    while IFS= read -r line; do
      if [[ $line =~ listening\ on\ http://([0-9.]*:[0-9]*) ]]; then
        host=${BASH_REMATCH[1]}
        break
      fi
    done <"$log"
    [ -n "$host" ] && break
    kill -0 "$DEVSERVER_PID" 2>/dev/null || break
    read -r -t 0.05 -u "$nap" || true
  done
  exec {nap}<&-
  if [ -z "$host" ]; then
    echo "the stand-in server did not start:" >&2
    show_errors "$log" >&2
    return 1
  fi
  DEVSERVER_HOST=$host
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

# show_errors FILE...: what the programs wrote to their error output, the code of a sanitizer's
# report named (by asan_symbolize, which comes with clang; as written where it is missing).
show_errors() {
  if command -v asan_symbolize >/dev/null; then
    cat "$@" | asan_symbolize -d 2>/dev/null || cat "$@"
  else
    cat "$@"
  fi
}
