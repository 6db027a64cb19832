#!/usr/bin/env bash
# samples-test.sh: the data folder of a window run gets the sample album and camera pictures when
# it has none (fresh, or with empty folders), and keeps its own albums and camera pictures as they
# are, across runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/samples.sh"
samples="$here/photos"
work=$(mktemp -d "${TMPDIR:-/tmp}/vuvar-samples.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
pictures_in() { find "$1" -maxdepth 1 -type f -iname '*.png' 2>/dev/null | wc -l; }
sample_count=$(pictures_in "$samples/Camera Roll")
[ "$sample_count" -gt 0 ] || { echo "no sample pictures in $samples" >&2; exit 1; }

# Each case: a name and how the folder looks before the run.
fresh() { :; }
empty_folders() { mkdir -p "$1/Pictures" "$1/Camera"; }
own_album_and_camera() {
  mkdir -p "$1/Pictures/旅行" "$1/Camera"
  printf 'mine' >"$1/Pictures/旅行/IMG_0001.png"
  printf 'mine' >"$1/Camera/shot.JPG"
}
for case in fresh empty_folders own_album_and_camera; do
  home="$work/$case"
  mkdir -p "$home"
  "$case" "$home"
  for run in 1 2; do
    give_sample_pictures "$home" "$samples" >/dev/null
    if [ "$case" = own_album_and_camera ]; then
      [ "$(cat "$home/Pictures/旅行/IMG_0001.png")" = mine ] || fail "$case run $run: the album's picture changed"
      [ "$(cat "$home/Camera/shot.JPG")" = mine ] || fail "$case run $run: the camera's picture changed"
      [ ! -e "$home/Pictures/Camera Roll" ] || fail "$case run $run: a sample album joined the steward's own"
      [ "$(pictures_in "$home/Camera")" -eq 0 ] || fail "$case run $run: sample pictures joined the camera's own"
    else
      [ -f "$home/Pictures/Camera Roll/album.json" ] || fail "$case run $run: no sample album"
      [ "$(pictures_in "$home/Pictures/Camera Roll")" -eq "$sample_count" ] ||
        fail "$case run $run: the sample album is not whole"
      [ "$(pictures_in "$home/Camera")" -eq "$sample_count" ] || fail "$case run $run: no camera pictures"
    fi
  done
done
# A second run says nothing: it added nothing.
[ -z "$(give_sample_pictures "$work/fresh" "$samples")" ] || fail "a second run added something"
[ "$failed" -eq 0 ] && echo "the sample pictures are given only where there are none"
exit $failed
