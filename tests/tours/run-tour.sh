#!/usr/bin/env bash
# run-tour.sh DEVSERVER VUVAR TOUR...: starts the stand-in server on a free port, points a fresh
# temporary data folder at it and runs the tours one after the other in that folder (so a later
# tour sees what an earlier one stored, as the next launch of the app would). Fails with the
# first tour that fails. Pictures go to $VUVAR_TOUR_SHOTS when set. In a tour, "{host}" stands
# for the stand-in server's "127.0.0.1:PORT". Afterwards no file of the data folder but its
# keychain, and nothing the app printed, may hold the password, the access token or the session
# secret; the lines of $VUVAR_TOUR_UNLOGGED (a scanned code, a contact) may be in no log.
# VUVAR_TOUR_KEEP=1 keeps the temporary folder.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: run-tour.sh DEVSERVER VUVAR TOUR..." >&2; exit 2; }
devserver=$1 vuvar=$2
shift 2
. "$(dirname "$0")/devserver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-tour.XXXXXX")
trap 'stop_devserver; [ -n "${VUVAR_TOUR_KEEP:-}" ] || rm -rf "$work"' EXIT
start_devserver "$devserver" "$work/devserver.log" --uploads "$work/uploads"
write_settings "$work/home" "$DEVSERVER_HOST"
shots=${VUVAR_TOUR_SHOTS:-$work/shots}

logs=()
for tour in "$@"; do
  echo "== $(basename "$tour")"
  log="$work/stderr-${#logs[@]}"
  logs+=("$log")
  script="$work/$(basename "$tour")"
  sed "s/{host}/$DEVSERVER_HOST/g" "$tour" >"$script"
  if ! "$vuvar" --headless --script "$script" --shots "$shots" --home "$work/home" 2>"$log"; then
    echo "tour $(basename "$tour") failed:" >&2
    cat "$log" >&2
    exit 1
  fi
done

unlogged=()
if [ -n "${VUVAR_TOUR_UNLOGGED:-}" ]; then
  while IFS= read -r line; do [ -n "$line" ] && unlogged+=("$line"); done <<<"$VUVAR_TOUR_UNLOGGED"
fi
"$(dirname "$0")/check-secrets.sh" "$work/home" "${logs[@]}" -- "${unlogged[@]+"${unlogged[@]}"}"
