#!/usr/bin/env bash
# The eight interface sounds, synthesised with sox: 44.1 kHz, 16-bit mono,
# short, peaking at -3 dBFS (the clicks at -9, so they stay soft). -R keeps sox's noise repeatable, so the files
# come out the same on every run.
#   effects.sh AUDIO_DIR WORK_DIR
set -euo pipefail
out=$1 work=$2
mkdir -p "$out" "$work"
sx() { sox -R "$@"; }
fmt=(-r 44100 -b 16 -c 1)
norm() { sx "$1" "${fmt[@]}" "$2" gain -n "${3:--3}"; }
calc() { awk "BEGIN { print $1 }"; }

# button: a soft click, a pitched blip that dies in 40 ms
sx -n "${fmt[@]}" "$work/click.wav" synth 0.045 sine 1350 fade p 0.002 0.045 0.04 lowpass 3000
norm "$work/click.wav" "$out/button.wav" -9

# select: a shorter, higher tick for each letter touched
sx -n "${fmt[@]}" "$work/tick.wav" synth 0.05 pluck E6 fade p 0.001 0.05 0.045
norm "$work/tick.wav" "$out/select.wav" -9

# popup: a bubble rising from 420 to 980 Hz
sx -n "${fmt[@]}" "$work/pop.wav" synth 0.13 sine 420:980 fade q 0.005 0.13 0.07
norm "$work/pop.wav" "$out/popup.wav"

# button_off: a dull two-step downward "nope"
sx -n "${fmt[@]}" "$work/off1.wav" synth 0.08 triangle 330 fade p 0.003 0.08 0.02
sx -n "${fmt[@]}" "$work/off2.wav" synth 0.12 triangle 220 fade p 0.003 0.12 0.1
sx "$work/off1.wav" "$work/off2.wav" "$work/off.wav" lowpass 1500
norm "$work/off.wav" "$out/button_off.wav"

# good: a rising bell chime, C6 E6 G6 C7, each ringing on under the next
notes=(1046.5 1318.5 1568.0 2093.0)
parts=()
for i in "${!notes[@]}"; do
  f=$work/good$i.wav
  sx -n "${fmt[@]}" "$f" synth 0.6 sine "${notes[$i]}" sine "$(calc "${notes[$i]} * 2.01")" \
    remix 1-2 fade p 0.004 0.6 0.55 pad "$(calc "$i * 0.07")"
  parts+=("$f")
done
sx -m "${parts[@]}" "$work/good.wav" trim 0 0.8
norm "$work/good.wav" "$out/good.wav"

# found: two soft even notes, "had that one"
sx -n "${fmt[@]}" "$work/found1.wav" synth 0.14 sine 784 fade p 0.004 0.14 0.11
sx -n "${fmt[@]}" "$work/found2.wav" synth 0.22 sine 784 fade p 0.004 0.22 0.19
sx "$work/found1.wav" "$work/found2.wav" "$work/found.wav"
norm "$work/found.wav" "$out/found.wav"

# wrong: a dull thud, a low sine dropping in pitch under a muffled knock
sx -n "${fmt[@]}" "$work/thud.wav" synth 0.28 sine 140:60 fade p 0.002 0.28 0.25
sx -n "${fmt[@]}" "$work/knock.wav" synth 0.06 brownnoise fade p 0.001 0.06 0.055 lowpass 400 pad 0 0.22
sx -m "$work/thud.wav" "$work/knock.wav" "$work/wrong.wav"
norm "$work/wrong.wav" "$out/wrong.wav"

# timeout: three falling buzzer beeps
parts=()
for i in 0 1 2; do
  f=$work/beep$i.wav
  sx -n "${fmt[@]}" "$f" synth 0.16 square "$(calc "880 - $i * 110")" fade p 0.005 0.16 0.03 \
    lowpass 2500 pad 0 0.07
  parts+=("$f")
done
sx "${parts[@]}" "$work/timeout.wav"
norm "$work/timeout.wav" "$out/timeout.wav"
