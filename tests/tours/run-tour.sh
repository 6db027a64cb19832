#!/usr/bin/env bash
# run-tour.sh DEVSERVER VUVAR TOUR...: starts the stand-in server on a free port, points a fresh
# temporary data folder at it and runs the tours one after the other in that folder (so a later
# tour sees what an earlier one stored, as the next launch of the app would). Fails with the
# first tour that fails. Pictures go to $VUVAR_TOUR_SHOTS when set. In a tour, "{host}" stands
# for the stand-in server's "127.0.0.1:PORT" and "{tours}" for the folder the tour lies in.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: run-tour.sh DEVSERVER VUVAR TOUR..." >&2; exit 2; }
devserver=$1 vuvar=$2
shift 2
. "$(dirname "$0")/devserver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-tour.XXXXXX")
trap 'stop_devserver; rm -rf "$work"' EXIT
start_devserver "$devserver" "$work/devserver.log" --uploads "$work/uploads"
write_settings "$work/home" "$DEVSERVER_HOST"
shots=${VUVAR_TOUR_SHOTS:-$work/shots}

for tour in "$@"; do
  echo "== $(basename "$tour")"
  script="$work/$(basename "$tour")"
  sed -e "s/{host}/$DEVSERVER_HOST/g" -e "s|{tours}|$(cd "$(dirname "$tour")" && pwd)|g" "$tour" >"$script"
  if ! "$vuvar" --headless --script "$script" --shots "$shots" --home "$work/home" 2>"$work/stderr"; then
    echo "tour $(basename "$tour") failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
done
