#!/usr/bin/env bash
# Regenerates every picture, animation, screen file, font and sound of the sample game in
# data/demo from the scripts in this folder. The outputs are committed: the game itself needs
# none of these tools. Runs in about five minutes on one core (Blender takes most of it).
#   tools/assets/make-all.sh [pictures|characters|screens|sounds|music]...   (default: all)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export PYTHONDONTWRITEBYTECODE=1
py=/usr/bin/python3   # Debian's Python, where python3-pil, python3-cairo and python3-numpy live

packages=(python3-pil python3-cairo python3-numpy blender fluidsynth fluid-soundfont-gm espeak-ng sox
          vorbis-tools fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The versions these files were made with (Debian 12). Other versions work but may give
# slightly different pictures or sounds.
check() {
  local have
  have="$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)"
  [ "$have" = "$2" ] || echo "note: $1 is $have, the committed data was made with $2" >&2
}
check blender 3.4.1+dfsg-2+b1
check fluidsynth 2.3.1-2
check fluid-soundfont-gm 3.1-5.3
check espeak-ng 1.51+dfsg-10+deb12u2
check sox 14.4.2+git20190427-3.5
check vorbis-tools 1.4.2-1+b1
check python3-pil 9.4.0-1.1+deb12u1
check python3-cairo 1.20.1-5+b1
check fonts-dejavu-core 2.37-6

what=("$@")
[ ${#what[@]} -eq 0 ] && what=(characters pictures screens sounds music)
cd "$here"
for step in "${what[@]}"; do
  case "$step" in
    characters)
      work="$(mktemp -d)"
      blender -b -noaudio --python blender_characters.py -- "$work" >"$work/blender.log" 2>&1
      "$py" characters.py "$work" "$work"
      rm -rf "$work" ;;
    pictures) "$py" locations.py ;;
    screens) "$py" screens.py ;;
    sounds) "$py" sounds.py all ;;
    music) "$py" music.py ;;
    *) echo "unknown step: $step" >&2; exit 2 ;;
  esac
done
