#!/usr/bin/env bash
# Makes the sample game's music: short original tunes synthesised with sox (plucked-string
# melody over a soft pad), encoded with oggenc. The results are committed, so a fresh machine
# needs neither tool to play; run this again only to change the tunes.
#   tools/make-demo-sounds.sh [output folder]   (default: data/demo/Sounds/Music)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/data/demo/Sounds/Music}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=44100
beat=0.3   # seconds per melody note

# note <file> <pitch> <seconds>: one plucked note, stereo, with a short release.
note() {
  sox -q -n -r "$rate" -c 2 -b 16 "$1" synth "$3" pluck "$2" fade q 0.005 "$3" 0.08 vol 0.5
}

# tune <name> <pad chord pitches...> -- <melody pitches...>
tune() {
  local name="$1"; shift
  local pad=()
  while [ "$1" != "--" ]; do pad+=("$1"); shift; done
  shift
  local parts=() i=0
  for pitch in "$@"; do
    if [ "$pitch" = "-" ]; then
      sox -q -n -r "$rate" -c 2 -b 16 "$work/n$i.wav" trim 0 "$beat"
    else
      note "$work/n$i.wav" "$pitch" "$beat"
    fi
    parts+=("$work/n$i.wav"); i=$((i + 1))
  done
  sox -q "${parts[@]}" "$work/melody.wav"
  local length
  length="$(soxi -D "$work/melody.wav")"
  # A quiet sustained chord under the melody, one sine per pitch.
  local synth_args=()
  for pitch in "${pad[@]}"; do synth_args+=(sine "$pitch"); done
  sox -q -n -r "$rate" -c 2 -b 16 "$work/pad.wav" synth "$length" "${synth_args[@]}" \
      tremolo 0.5 30 vol 0.08 fade t 0.4 "$length" 0.6
  sox -q -m "$work/melody.wav" "$work/pad.wav" "$work/mix.wav" reverb 30 gain -n -3
  oggenc -Q -q 0 -o "$out/$name.ogg" "$work/mix.wav"
  echo "$out/$name.ogg: ${length}s"
}

# The menu theme: a slow A-minor figure.
tune menu A3 C4 E4 -- A4 C5 E5 C5 B4 - G4 B4 D5 B4 A4 - F4 A4 C5 E5 D5 C5 B4 - A4 - -
# The fallback music of any location without a tune of its own.
tune default C4 E4 G4 -- C5 E5 G5 E5 F5 D5 B4 - C5 G4 E4 G4 C5 - - -
