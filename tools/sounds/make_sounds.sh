#!/usr/bin/env bash
# Makes the game's sounds into assets/sounds/ from the recipes below: synthesised with sox, spoken
# with espeak-ng. Mono WAV at 11025 Hz keeps them small. Rerun after changing a recipe; the
# results are committed so that building the game needs neither tool.
#
#   tools/sounds/make_sounds.sh [NAME...]   # only these sounds (the noise recipes differ per run)
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/assets/sounds"
mkdir -p "$out"
rate=11025
fmt=(-r $rate -c 1 -b 16)

only=("$@")
wanted() {  # every sound, or only those named on the command line
  [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $1 "* ]]
}

synth() {  # name, then sox synth arguments and effects
  local name=$1; shift
  wanted "$name" || return 0
  sox -n "${fmt[@]}" "$out/$name.wav" "$@"
}

# Engine: a low, rough idle hum that loops; the game raises its pitch with the revs.
synth engine synth 1.0 sawtooth 55 synth 1.0 sine amod 18 0.6 lowpass 600 vol 0.25
# Door: a pneumatic hiss.
synth door synth 0.9 pinknoise highpass 1500 fade q 0.05 0.9 0.5 vol 0.5
# Horn: two detuned square tones.
synth horn synth 0.6 square 392 square 466 lowpass 2500 fade q 0.02 0.6 0.05 vol 0.4
# Indicator: one relay click (the game repeats it while an indicator blinks).
synth indicator synth 0.04 square 1800 fade q 0.002 0.04 0.03 vol 0.5
# Reverse beep: one beep of the reverse warning, looped by the scene.
synth reverse_beep synth 0.25 sine 1250 pad 0 0.25 vol 0.5
# Checkpoint: a rising two-note chime.
synth checkpoint synth 0.15 sine 880 : synth 0.25 sine 1320 fade q 0 0.25 0.2
# Confetti: a bright burst.
synth confetti synth 0.5 pinknoise highpass 3000 fade q 0.01 0.5 0.45 vol 0.4
# Announcement chime before the spoken stop names.
synth announcement synth 0.3 sine 660 : synth 0.45 sine 523 fade q 0 0.45 0.3 vol 0.6

# Music: three short loops, each an arpeggio over a bass note.
song() {  # name, tempo (notes per second), then notes in Hz
  local name=$1 step=$2; shift 2
  wanted "$name" || return 0
  local parts=()
  for f in "$@"; do parts+=(synth "$step" pluck "$f" :); done
  unset 'parts[${#parts[@]}-1]'
  sox -n "${fmt[@]}" "$out/$name.wav" "${parts[@]}" repeat 3 vol 0.5
}
song song_city 0.22 262 330 392 523 392 330 294 370 440 587 440 370
song song_highway 0.18 196 247 294 392 294 247 220 277 330 440 330 277 247 311 370 494
song song_evening 0.3 220 262 330 262 196 247 294 247 175 220 262 220
# The menus' tune: a calm walk through C, A minor, F and G.
song song_menu 0.28 262 330 392 523 220 262 330 440 175 220 262 349 196 247 294 392

# Stop announcements, spoken.
speak() {  # name, text
  wanted "$1" || return 0
  espeak-ng -s 150 -v en -w "$out/tmp_$1.wav" "$2"
  sox "$out/tmp_$1.wav" "${fmt[@]}" "$out/$1.wav" vol 0.8
  rm -f "$out/tmp_$1.wav"
}
speak stop_next "Next stop."
speak stop_arriving "Arriving at the stop. Please mind the doors."
speak stop_final "Final stop. Thank you for travelling with us."
speak stop_doors "Doors closing."
