# Sourced by the window tests under Xvfb, which read the status line off
# the screen.
# shellcheck shell=bash

# status_line_until PATTERN SECONDS SHOT OUT X Y WIDTH HEIGHT: takes a
# screenshot (SHOT) and reads the status line of the window at X,Y (WIDTH x
# HEIGHT), its bottom 19 pixels magnified, with OCR into OUT.txt, again and
# again until the text matches PATTERN (grep -E) or SECONDS have passed.
# Non-zero when it never matched; OUT.txt then holds the last reading. A
# screenshot or OCR that fails only reads as no match: the loop has its
# deadline, and the caller judges the reading.
status_line_until() {
  local pattern=$1 seconds=$2 shot=$3 out=$4 x=$5 y=$6 width=$7 height=$8 deadline
  deadline=$(($(date +%s) + seconds))
  while :; do
    import -window root "$shot"
    convert "$shot" -crop "${width}x19+${x}+$((y + height - 19))" -resize 400% \
      -colorspace Gray "$out.png"
    tesseract "$out.png" "$out" --psm 7 >/dev/null 2>&1 || : >"$out.txt"
    grep -Eq "$pattern" "$out.txt" && return 0
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.3
  done
}
