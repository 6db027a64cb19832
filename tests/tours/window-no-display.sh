#!/usr/bin/env bash
# window-no-display.sh VUVAR: without a display (none set, or one that cannot be reached) the window
# host says that it cannot open a window and exits with 3 at once, instead of running unseen.
set -euo pipefail
vuvar=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/devserver.sh"
write_settings "$work/home" "127.0.0.1:9"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A display number nobody serves (no socket, no lock file).
unused=":$((RANDOM % 1000 + 4000))"
while [ -e "/tmp/.X11-unix/X${unused#:}" ] || [ -e "/tmp/.X${unused#:}-lock" ]; do
  unused=":$((${unused#:} + 1))"
done

for display in "" "$unused"; do
  status=0
  if [ -n "$display" ]; then which_display=(DISPLAY="$display"); else which_display=(-u DISPLAY); fi
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "${which_display[@]}" \
    timeout 60 "$vuvar" --home "$work/home" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 3 ]; then
    echo "DISPLAY=${display:-(unset)}: exit $status, not 3 (no window could be opened)" >&2
    show_errors "$work/out" "$work/err" >&2
    exit 1
  fi
  grep -q 'cannot open a window' "$work/err" ||
    { echo "DISPLAY=${display:-(unset)}: no clear message" >&2; show_errors "$work/err" >&2; exit 1; }
  echo "DISPLAY=${display:-(unset)}: $(grep -m1 'cannot open a window' "$work/err")"
done
