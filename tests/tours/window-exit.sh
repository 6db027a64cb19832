#!/usr/bin/env bash
# window-exit.sh VUVAR: the window closes on SIGTERM and SIGINT at any moment of its first seconds
# (the launch, the first frames, the web engine starting ahead of need once the first screen is up),
# and ends when another X client destroys its window (as a desktop's "force close" may), also the
# moment the window is there to be seen, and when the display server goes away under it:
# each time the process ends with status 0 (no crash, no core), within a bound for a hang, and what
# the app stored stays (the next launch is an ordinary one, not a first launch's guide). Run it on a
# display (tests/support/with-display.sh).
#
# window-exit.sh VUVAR AWAIT_WINDOW [PART]: AWAIT_WINDOW is vuvar-await-window (tests/tours/
# await_window.cpp), which the display tells of the app's window. PART runs one share of the moments, so that the shares run side by
# side: signals-launch (the signals of the first second and a half), signals-later (the later
# signals and a destroy at a moment), destroyed-named and destroyed-shown (destroyed the moment it
# can be, six times each), display (the display server going away). Without PART, all of them.
set -euo pipefail
vuvar=$1
await_window=$2
part=${3:-all}
case $part in
  all | signals-launch | signals-later | destroyed-named | destroyed-shown | display) ;;
  *) echo "window-exit.sh: no part $part" >&2; exit 2 ;;
esac
# Whether this run takes the share named.
takes() { [ "$part" = all ] || [ "$part" = "$1" ]; }
[ -n "${DISPLAY:-}" ] || { echo "window-exit.sh: needs a display (tests/support/with-display.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-exit.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# No server: a closed loopback port answers at once.
. "$(dirname "$0")/devserver.sh"
write_settings "$work/home" "127.0.0.1:9"
# A first launch shows the guide; passing it marks this build as seen, so the next is an ordinary one.
printf 'tap 跳过\nexpect 登录\n' >"$work/guide.tour"
"$vuvar" --headless --script "$work/guide.tour" --home "$work/home" 2>"$work/guide.log" ||
  { show_errors "$work/guide.log" >&2; exit 1; }
printf 'wait 1.1\nexpect 登录\n' >"$work/ordinary.tour"

# Destroys the app's window (its largest one titled "vuvar": the web engine has small ones of its
# own) from this X client, once it has one; false when none came within a minute.
destroy_window() {
  local id window="" largest=0 WIDTH HEIGHT X Y SCREEN WINDOW
  for ((tenths = 0; tenths < 600; ++tenths)); do
    for id in $(xdotool search --all --pid "$1" --name '^vuvar$' 2>/dev/null || true); do
      WIDTH=0 HEIGHT=0
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null || true)"
      if [ "$((${WIDTH:-0} * ${HEIGHT:-0}))" -gt "$largest" ]; then
        largest=$((WIDTH * HEIGHT))
        window=$id
      fi
    done
    [ -n "$window" ] && break
    nap 0.1
  done
  [ -n "$window" ] && xdotool windowclose "$window"
}

# Destroys the app's window the moment the display tells of it: once it has its name (it may not be
# shown yet) or, with `shown`, once it is shown. Only the app's window has its name then (the web
# engine starts after the first picture). False when none came within a minute.
destroy_at_once() {
  "$await_window" "$1" "$2" destroy >/dev/null
}

# Waits for the app to end (within a bound for a hang only, wide enough for a machine running four
# times as many processes as it has processors) and checks that it ended well: status 0, and the
# next launch an ordinary one. `what` names the case in a failure.
check_end() {
  local what=$1 status=0
  for ((tenths = 0; tenths < 600; ++tenths)); do
    kill -0 "$pid" 2>/dev/null || break
    nap 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$what: the window did not end within a minute" >&2
    show_errors "$work/err" >&2
    exit 1
  fi
  wait "$pid" || status=$?
  pid=
  if [ "$status" -ne 0 ]; then
    echo "$what: exit status $status, not 0" >&2
    show_errors "$work/err" >&2
    exit 1
  fi
  "$vuvar" --headless --script "$work/ordinary.tour" --home "$work/home" 2>"$work/ordinary.log" || {
    echo "$what: the next launch is not an ordinary one" >&2
    show_errors "$work/ordinary.log" >&2
    exit 1
  }
}

# The shell's own short waits: a read that times out on a named pipe nobody else opens starts no
# process (the shell may wait without end for the process behind an unnamed one).
mkfifo "$work/nap"
exec {nap}<>"$work/nap"
nap() { read -r -t "$1" -u "$nap" || true; }
# Job control: the windows started in the background hear SIGINT (a shell without it has them
# ignore it, as a program started with `&` from a script does).
set -m
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Seconds after the app started its first thread, which it does as soon as its launch begins
# (spread over the launch, the first frames and the engine's start), and the signal.
moments=()
takes signals-launch && moments+=("0 TERM" "0.3 INT" "0.6 TERM" "1 TERM" "1.4 INT")
takes signals-later && moments+=("2 TERM" "2.5 TERM" "3.5 INT" "1 DESTROY" "3.5 DESTROY")
for moment in "${moments[@]}"; do
  read -r delay signal <<<"$moment"
  SDL_VIDEODRIVER=x11 "$vuvar" --home "$work/home" >"$work/out" 2>"$work/err" &
  pid=$!
  tasks=("/proc/$pid/task/"*)
  while [ "${#tasks[@]}" -lt 2 ] && kill -0 "$pid" 2>/dev/null; do
    nap 0.005
    tasks=("/proc/$pid/task/"*)
  done
  sleep "$delay"
  if [ "$signal" = DESTROY ]; then
    destroy_window "$pid" || { echo "the window did not come within a minute" >&2; exit 1; }
  else
    kill -"$signal" "$pid"
  fi
  check_end "$signal ${delay}s after the start"
done

# Another client destroys the window the moment it can: several times, as the window may be at a
# different step of being made and shown each time.
ways=()
takes destroyed-named && ways+=(named)
takes destroyed-shown && ways+=(shown)
for round in 1 2 3 4 5 6; do
  for when in "${ways[@]}"; do
    SDL_VIDEODRIVER=x11 "$vuvar" --home "$work/home" >"$work/out" 2>"$work/err" &
    pid=$!
    destroy_at_once "$pid" "$when" || {
      echo "destroyed once $when (round $round): the window did not come within a minute" >&2
      show_errors "$work/err" >&2
      exit 1
    }
    check_end "destroyed once $when (round $round)"
  done
done

# The display server goes away under the app: a display of its own, ended once the window has its
# name, once it is shown, and once the web engine has had time to start.
xvfb=
end_xvfb() {
  if [ -n "$xvfb" ]; then
    kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  xvfb=
}
trap 'end_xvfb; cleanup' EXIT
moments=()
takes display && moments+=(named shown "shown 3")
for moment in "${moments[@]}"; do
  read -r when after <<<"$moment"
  mkfifo "$work/ready"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/ready" 2>"$work/xvfb.log" &
  xvfb=$!
  number=
  read -r -t 120 number <"$work/ready" || true
  rm -f "$work/ready"
  [ -n "$number" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=":$number" SDL_VIDEODRIVER=x11 "$vuvar" --home "$work/home" >"$work/out" 2>"$work/err" &
  pid=$!
  # Looked for with xdotool as fast as it answers, not told by the display: the display gone the very
  # moment the window has its name or is shown can crash the web engine's thread as it sets up GL.
  visible=()
  [ "$when" = shown ] && visible=(--onlyvisible)
  SECONDS=0
  until DISPLAY=":$number" xdotool search --all --pid "$pid" "${visible[@]}" --name '^vuvar$' >/dev/null 2>&1; do
    [ "$SECONDS" -lt 60 ] && kill -0 "$pid" 2>/dev/null || {
      echo "the display going away once the window was $when: the window did not come within a minute" >&2
      show_errors "$work/err" >&2
      exit 1
    }
  done
  sleep "${after:-0}"
  end_xvfb
  check_end "the display went away once the window was $when${after:+ and ${after}s more}"
done
echo "the window ended with status 0 at each moment of $part: by each signal, when destroyed and when its display went away"
