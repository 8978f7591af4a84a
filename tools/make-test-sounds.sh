#!/usr/bin/env bash
# Makes the small sound fixtures of the decoder and mixer tests (tests/data/sound/) and the
# seed files of the sound fuzz targets. Needs sox and vorbis-tools (oggenc). The files are
# committed: oggenc's output may differ between versions, so tests never rebuild them.
#   tools/make-test-sounds.sh            writes into tests/data/sound and fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/data/sound
mkdir -p "$out" fuzz/corpus/fuzz_wave fuzz/corpus/fuzz_ogg
export SOX_OPTS="--no-dither -R" # no dither (exact bit-depth changes), repeatable noise

# wav <name> <rate> <bits> <channels> <seconds> <synth arguments...>
wav() {
  local name=$1 rate=$2 bits=$3 channels=$4 seconds=$5; shift 5
  local encoding=signed-integer
  [ "$bits" = 8 ] && encoding=unsigned-integer
  sox -n -r "$rate" -b "$bits" -e "$encoding" -c "$channels" "$out/$name.wav" \
      synth "$seconds" "$@" vol 0.5
  # The samples exactly as sox reads them back, the reference the decoder is compared with.
  sox "$out/$name.wav" -t raw "$out/$name.raw"
}

# Two tones, one per channel, so a swapped or dropped channel shows.
wav s16_44k_stereo 44100 16 2 0.2 sine 440 sine 660
wav s16_48k_stereo 48000 16 2 0.1 sine 1000 sine 250
wav s16_22k_mono   22050 16 1 0.2 sine 330
wav u8_11k_mono    11025  8 1 0.2 sine 500
wav u8_8k_stereo    8000  8 2 0.1 sine 300 square 200

# Ogg Vorbis made from the WAVs (fixed serial numbers so a rerun gives the same bytes).
oggenc -Q -q 4 -s 1 -o "$out/s16_44k_stereo.ogg" "$out/s16_44k_stereo.wav"
oggenc -Q -q 4 -s 2 -o "$out/s16_22k_mono.ogg" "$out/s16_22k_mono.wav"
# Noise spreads over several Ogg pages, so a test can damage one in the middle.
sox -n -r 44100 -b 16 -e signed-integer -c 2 "$out/noise_44k_stereo.wav" synth 0.5 whitenoise vol 0.3
oggenc -Q -q 6 -s 4 -o "$out/noise_44k_stereo.ogg" "$out/noise_44k_stereo.wav"
rm "$out/noise_44k_stereo.wav"
# Three seconds of noise in many pages: a damaged page in the middle leaves pages after it.
sox -n -r 44100 -b 16 -e signed-integer -c 1 "$out/noise_3s_mono.wav" synth 3 whitenoise vol 0.3
oggenc -Q -q 1 -s 5 -o "$out/noise_3s_mono.ogg" "$out/noise_3s_mono.wav"
rm "$out/noise_3s_mono.wav"
# A chained stream whose second part has another format, and one whose parts agree.
cat "$out/s16_22k_mono.ogg" "$out/s16_44k_stereo.ogg" > "$out/chained_format_change.ogg"
# (each part needs its own serial number, or it is not a chain).
oggenc -Q -q 4 -s 5 -o "$out/second_part.ogg" "$out/s16_22k_mono.wav"
cat "$out/s16_22k_mono.ogg" "$out/second_part.ogg" > "$out/chained_same_format.ogg"
rm "$out/second_part.ogg"

# Fuzz seeds: the smallest files that still exercise every branch of the readers.
sox -n -r 8000 -b 8 -e unsigned-integer -c 1 fuzz/corpus/fuzz_wave/u8_mono_tiny.wav synth 0.005 sine 400
sox -n -r 8000 -b 16 -e signed-integer -c 2 fuzz/corpus/fuzz_wave/s16_stereo_tiny.wav synth 0.005 sine 400
sox -n -r 8000 -b 16 -e signed-integer -c 1 "$out/seed_source.wav" synth 0.02 sine 400
oggenc -Q -q 0 -s 3 -o fuzz/corpus/fuzz_ogg/mono_8k_tiny.ogg "$out/seed_source.wav"
rm "$out/seed_source.wav"
echo "Sound fixtures written to $out"
