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

# Engine: a low, rough idle hum that loops (scenes that still use the single note).
synth engine synth 1.0 sawtooth 55 synth 1.0 sine amod 18 0.6 lowpass 600 vol 0.25

# The bus's engine as four loops, each taken at one engine speed of a six-cylinder diesel, whose
# firing note is rpm / 20 Hz: idle 600, low 900, mid 1400, high 2000 rpm. The game crossfades
# them by the revs and resamples each to the current rpm, so every loop lasts a whole number of
# firing cycles (1 s) and joins itself without a click. Higher loops are brighter and rougher.
# The firing note stays the strongest partial; the overtones come from the sawtooth and the drive.
engine_layer() {  # name, firing Hz, lowpass Hz, rumble (amplitude wobble) Hz, drive (overdrive)
  synth "$1" synth 1.0 sawtooth "$2" synth 1.0 sine amod "$4" 0.5 vol 0.5 lowpass "$3" \
    overdrive "$5" lowpass "$3" vol 0.6
}
engine_layer engine_idle 30 500 5 4
engine_layer engine_low 45 800 6 8
engine_layer engine_mid 70 1200 7 12
engine_layer engine_high 100 1800 10 16
# Turbo: a thin whistle with a breath of air, pitched with the revs and heard under load.
synth turbo synth 1.0 sine 2400 sine 2412 pinknoise highpass 1800 lowpass 4500 norm -6
# Gear change: the box's short mechanical clunk.
synth gear_shift synth 0.14 brownnoise sine 70 lowpass 700 fade q 0.003 0.14 0.12 norm -3
# Air brake: the sharp release hiss when the bus comes to rest.
synth air_brake synth 1.1 whitenoise vol 0.4 highpass 2200 lowpass 5000 fade q 0.01 1.1 0.95 norm -3
# Door: a pneumatic hiss, then the leaf's thud at its stop.
synth door synth 0.8 pinknoise highpass 1500 fade q 0.05 0.8 0.4 vol 0.5 : \
  synth 0.18 brownnoise sine 90 lowpass 500 fade q 0.002 0.18 0.15 vol 0.8
# Tyre squeal: two beating screech tones with a jittery wobble, looped while the tyres scrub.
synth tyre_squeal synth 1.0 sawtooth 1050 sawtooth 1234 synth 1.0 sine amod 13 0.6 \
  vol 0.4 highpass 700 lowpass 3500 norm -4
# Impacts: a knock for a bump, a crash of crumpling metal for a hard hit; the game scales them
# by the impulse.
synth impact_knock synth 0.35 brownnoise sine 60 lowpass 900 fade q 0.002 0.35 0.32 overdrive 10 norm -1
synth impact_crash synth 0.9 brownnoise pinknoise square 47 vol 0.4 lowpass 3000 fade q 0.002 0.9 0.85 \
  overdrive 25 synth 0.9 sine amod 23 0.7 norm -1
# Wind: rushing air with a slow gust, rising with the bus's speed.
synth wind synth 2.0 pinknoise lowpass 1200 highpass 120 synth 2.0 sine amod 1 0.3 norm -4
# Rain: a dense patter.
synth rain synth 2.0 whitenoise pinknoise vol 0.4 highpass 500 lowpass 5000 synth 2.0 sine amod 9 0.2 norm -6
# Traffic car: a small petrol engine and tyre roar, placed where the car is.
synth traffic_car synth 1.0 sawtooth 40 sawtooth 80 brownnoise vol 0.5 lowpass 600 synth 1.0 sine amod 4 0.3 norm -3
# City ambience: far traffic's rumble, and a far-off horn now and then.
if wanted city_ambience; then
  tmp=$(mktemp -d)
  sox -n "${fmt[@]}" "$tmp/rumble.wav" synth 6.0 brownnoise pinknoise vol 0.12 lowpass 700 synth 6.0 sine amod 0.5 0.3 vol 0.5
  sox -n "${fmt[@]}" "$tmp/horn.wav" synth 0.4 square 415 square 494 lowpass 1200 fade q 0.03 0.4 0.1 \
    vol 0.05 pad 2.3 3.3
  sox -m "$tmp/rumble.wav" "$tmp/horn.wav" "${fmt[@]}" "$out/city_ambience.wav" norm -8
  rm -rf "$tmp"
fi
# Horn: two detuned square tones.
synth horn synth 0.6 square 392 square 466 lowpass 2500 fade q 0.02 0.6 0.05 vol 0.4
# Indicator: one relay click, a sharp tick with the housing's knock under it (the game repeats
# it at each switch of the lamps while an indicator blinks).
synth indicator synth 0.04 whitenoise sine 420 bandpass 2600 1500h fade q 0.0005 0.04 0.036 norm -4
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
