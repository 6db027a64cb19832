#!/usr/bin/env bash
# check-secrets.sh HOME [LOG...] [-- TEXT...]: after a run of the app, the steward's password,
# access token and session secret are in HOME/keychain.json and in no other file of the data
# folder nor in the LOG files given (the app's own output); the TEXTs (a scanned code, a contact's
# name or number) are in no log at all (*.log of the data folder and the LOG files). Prints each
# file that holds one and fails; a data folder without a keychain passes when no file names one.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: check-secrets.sh HOME [LOG...] [-- TEXT...]" >&2; exit 2; }
home=$1
shift
logs=()
texts=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    texts=("$@")
    break
  fi
  logs+=("$1")
  shift
done

keychain="$home/keychain.json"
secrets=()
if [ -f "$keychain" ]; then
  for key in KZQ_accessToken KZQ_connentToken.session_secret KZQ_loginPassword; do
    value=$(grep -oP "\"\Q$key\E\":\"\K[^\"]*" "$keychain" || true)
    [ -n "$value" ] && secrets+=("$key=$value")
  done
fi

failed=0
others=()
while IFS= read -r -d '' file; do
  [ "$file" = "$keychain" ] || others+=("$file")
done < <(find "$home" -type f -print0)
# holding TEXT FILE...: the files that hold the text, each ended by a null (one grep for them all:
# a data folder holds many pictures, and a process is costly).
holding() {
  local text=$1
  shift
  [ $# -gt 0 ] || return 0
  grep -lZF -- "$text" "$@" 2>/dev/null || true
}
searched=("${others[@]+"${others[@]}"}" "${logs[@]+"${logs[@]}"}")
for entry in "${secrets[@]+"${secrets[@]}"}"; do
  key=${entry%%=*} value=${entry#*=}
  while IFS= read -r -d '' file; do
    echo "check-secrets: $file holds $key" >&2
    failed=1
  done < <(holding "$value" "${searched[@]+"${searched[@]}"}")
done

logfiles=("${logs[@]+"${logs[@]}"}")
while IFS= read -r -d '' file; do logfiles+=("$file"); done < <(find "$home" -type f -name '*.log' -print0)
for text in "${texts[@]+"${texts[@]}"}"; do
  while IFS= read -r -d '' file; do
    echo "check-secrets: the log $file holds \"$text\"" >&2
    failed=1
  done < <(holding "$text" "${logfiles[@]+"${logfiles[@]}"}")
done
exit $failed
