#!/usr/bin/env bash
# run-tour.sh DEVSERVER VUVAR TOUR...: starts the stand-in server on a free port, points a fresh
# temporary data folder at it and runs the tours one after the other in that folder (so a later
# tour sees what an earlier one stored, as the next launch of the app would). Fails with the
# first tour that fails. Pictures go to $VUVAR_TOUR_SHOTS when set. In a tour, "{host}" stands
# for the stand-in server's "127.0.0.1:PORT".
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: run-tour.sh DEVSERVER VUVAR TOUR..." >&2; exit 2; }
devserver=$1 vuvar=$2
shift 2
. "$(dirname "$0")/devserver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-tour.XXXXXX")
trap 'stop_devserver; rm -rf "$work"' EXIT
start_devserver "$devserver" "$work/devserver.log" --uploads "$work/uploads"
write_settings "$work/home" "$DEVSERVER_HOST"
# The pictures of $VUVAR_TOUR_PHOTOS (a folder) become the photo library's camera roll ("pick N").
if [ -n "${VUVAR_TOUR_PHOTOS:-}" ]; then
  roll="$work/home/Pictures/Camera Roll"
  mkdir -p "$roll"
  cp "$VUVAR_TOUR_PHOTOS"/*.png "$roll"/
  printf '{"type": 16, "name": "Camera Roll", "order": 0}\n' >"$roll/album.json"
fi
shots=${VUVAR_TOUR_SHOTS:-$work/shots}

for tour in "$@"; do
  echo "== $(basename "$tour")"
  script="$work/$(basename "$tour")"
  sed "s/{host}/$DEVSERVER_HOST/g" "$tour" >"$script"
  if ! "$vuvar" --headless --script "$script" --shots "$shots" --home "$work/home" 2>"$work/stderr"; then
    echo "tour $(basename "$tour") failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
done
