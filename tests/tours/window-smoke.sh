#!/usr/bin/env bash
# window-smoke.sh VUVAR: the window host under a virtual X display draws the login screen (the
# launch of an already-seen build: splash, then login) and its pixels are not blank. Exits 77
# (skipped) when xvfb-run is not installed.
set -euo pipefail
vuvar=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
# No server: a closed loopback port answers at once.
. "$(dirname "$0")/devserver.sh"
write_settings "$work/home" "127.0.0.1:9"
# A first launch shows the guide; passing it marks this build as seen, so the next is an ordinary one.
printf 'tap 跳过\nexpect 登录\n' >"$work/guide.tour"
"$vuvar" --headless --script "$work/guide.tour" --home "$work/home" 2>"$work/guide.log" ||
  { cat "$work/guide.log" >&2; exit 1; }

export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 1280x1024x24" "$vuvar" --home "$work/home" --smoke-test >"$work/out" 2>"$work/err" ||
  { cat "$work/out" "$work/err" >&2; exit 1; }
cat "$work/out"
grep -q '"登录"' "$work/out" || { echo "the login screen was not on screen" >&2; cat "$work/err" >&2; exit 1; }
