#!/usr/bin/env bash
# window-smoke.sh VUVAR [DRIVER]: the window host under a virtual X display, on SDL's X11 driver,
# draws the login screen (the launch of an already-seen build: splash, then login) and its pixels
# are not blank. DRIVER forces another SDL video driver in place of x11; the test then fails,
# which shows that it only passes when the real X11 path works. Exits 77 (skipped) when xvfb-run
# is not installed.
set -euo pipefail
vuvar=$1
driver=${2:-x11}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
# No server: a closed loopback port answers at once.
. "$(dirname "$0")/devserver.sh"
write_settings "$work/home" "127.0.0.1:9"
# A first launch shows the guide; passing it marks this build as seen, so the next is an ordinary one.
printf 'tap 跳过\nexpect 登录\n' >"$work/guide.tour"
"$vuvar" --headless --script "$work/guide.tour" --home "$work/home" 2>"$work/guide.log" ||
  { show_errors "$work/guide.log" >&2; exit 1; }

export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
SDL_VIDEODRIVER=$driver xvfb-run -a -s "-screen 0 1280x1024x24" "$vuvar" --home "$work/home" --smoke-test \
  >"$work/out" 2>"$work/err" || status=$?
cat "$work/out"
grep -q 'video driver x11;' "$work/out" ||
  { echo "the window was not drawn on the X display" >&2; show_errors "$work/err" >&2; exit 1; }
[ "$status" -eq 0 ] || { show_errors "$work/err" >&2; exit 1; }
grep -q '"登录"' "$work/out" || { echo "the login screen was not on screen" >&2; show_errors "$work/err" >&2; exit 1; }
