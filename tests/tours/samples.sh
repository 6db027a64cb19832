# Sourced by scripts/run (and its test).
#
# give_sample_pictures HOME SAMPLES: a data folder with no photo album (no folder in Pictures/)
# gets the sample albums of SAMPLES, and one with no camera pictures (no JPEG or PNG in Camera/)
# gets the pictures of the sample "Camera Roll" album as the camera's, so that the publishing
# forms can add pictures from the album and take them with 拍照. What the folder holds is never
# replaced. Says what it added.
give_sample_pictures() {
  local home="$1" samples="$2"
  if [ -z "$(find -H "$home/Pictures" -mindepth 1 -maxdepth 1 -type d 2>/dev/null)" ]; then
    mkdir -p "$home/Pictures"
    cp -Rn "$samples/." "$home/Pictures/"
    echo "run: it had no photo album; it has the sample album now ($home/Pictures)"
  fi
  if [ -z "$(find -H "$home/Camera" -mindepth 1 -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \
    -o -iname '*.png' \) 2>/dev/null)" ]; then
    mkdir -p "$home/Camera"
    cp -n "$samples/Camera Roll/"*.png "$home/Camera/"
    echo "run: it had no camera pictures; 拍照 takes those of $home/Camera now"
  fi
}
