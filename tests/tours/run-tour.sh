#!/usr/bin/env bash
# run-tour.sh DEVSERVER VUVAR TOUR...: starts the stand-in server on a free port, points a fresh
# temporary data folder at it and runs the tours one after the other in that folder (so a later
# tour sees what an earlier one stored, as the next launch of the app would). Fails with the
# first tour that fails. Pictures go to $VUVAR_TOUR_SHOTS when set; $VUVAR_TOUR_PHOTOS names a
# folder of albums that becomes the app's photo library. In a tour, "{host}" stands for the
# stand-in server's "127.0.0.1:PORT" and "{tours}" for the folder the tour lies in. Afterwards no
# file of the data folder but its keychain, and nothing the app printed, may hold the password,
# the access token or the session secret; the lines of $VUVAR_TOUR_UNLOGGED (a scanned code, a
# contact) may be in no log; with VUVAR_TOUR_TITLED set, every picture has its screen's title on the
# index page. VUVAR_TOUR_KEEP=1 keeps the temporary folder.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: run-tour.sh DEVSERVER VUVAR TOUR..." >&2; exit 2; }
devserver=$1 vuvar=$2
shift 2
. "$(dirname "$0")/devserver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-tour.XXXXXX")
trap 'stop_devserver; [ -n "${VUVAR_TOUR_KEEP:-}" ] || rm -rf "$work"' EXIT
start_devserver "$devserver" "$work/devserver.log" --uploads "$work/uploads"
write_settings "$work/home" "$DEVSERVER_HOST"
# The photo library the tours pick from, when one is given.
if [ -n "${VUVAR_TOUR_PHOTOS:-}" ]; then
  cp -R "$VUVAR_TOUR_PHOTOS" "$work/home/Pictures"
fi
shots=${VUVAR_TOUR_SHOTS:-$work/shots}

logs=()
for tour in "$@"; do
  echo "== $(basename "$tour")"
  log="$work/stderr-${#logs[@]}"
  logs+=("$log")
  script="$work/$(basename "$tour")"
  sed -e "s/{host}/$DEVSERVER_HOST/g" -e "s|{tours}|$(cd "$(dirname "$tour")" && pwd)|g" "$tour" >"$script"
  if ! "$vuvar" --headless --script "$script" --shots "$shots" --home "$work/home" 2>"$log"; then
    echo "tour $(basename "$tour") failed:" >&2
    show_errors "$log" >&2
    exit 1
  fi
done

# With VUVAR_TOUR_TITLED set, every picture on the shots' index page has its screen's title.
if [ -n "${VUVAR_TOUR_TITLED:-}" ] && [ -f "$shots/index.html" ]; then
  untitled=$(grep -o 'alt=""></a><figcaption>[0-9]*\. <br><span class="name">[^<]*' "$shots/index.html" |
    sed 's/.*"name">//' || true)
  if [ -n "$untitled" ]; then
    echo "pictures without their screen's title on the index page:" $untitled >&2
    exit 1
  fi
fi

unlogged=()
if [ -n "${VUVAR_TOUR_UNLOGGED:-}" ]; then
  while IFS= read -r line; do [ -n "$line" ] && unlogged+=("$line"); done <<<"$VUVAR_TOUR_UNLOGGED"
fi
"$(dirname "$0")/check-secrets.sh" "$work/home" "${logs[@]}" -- "${unlogged[@]+"${unlogged[@]}"}"
