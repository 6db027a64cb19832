#!/usr/bin/env bash
# with-display.sh COMMAND...: runs the command on a virtual X display of its own (Xvfb) that ends
# with it, and exits as the command does. Xvfb picks a free display number itself, so any number
# of these can start at once.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "with-display.sh: Xvfb is not installed (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-display.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Xvfb writes the display's number to the pipe once it accepts clients. Without -noreset it starts
# anew whenever its last client leaves, and resets a connection that comes in meanwhile: a test that
# opens connections one after another would lose one now and then on a busy machine.
# Nothing drawn on it goes through GL (the window host writes its window's pixels, the web engine
# paints with the processor), so it offers no GLX: with GLX, Xvfb loads and relocates the software
# GL driver and its compiler as it starts, and GTK in every program that opens the display loads
# them again to ask what GL can do.
mkfifo "$work/ready"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp -extension GLX 3>"$work/ready" 2>"$work/xvfb.log" &
xvfb=$!
number=
read -r -t 120 number <"$work/ready"
if [ -z "$number" ]; then
  echo "with-display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
