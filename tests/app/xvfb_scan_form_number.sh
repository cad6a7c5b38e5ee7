#!/usr/bin/env bash
# The real program on a virtual X display, pre-printed IMpb forms: Options >
# Mailer Number takes a form number typed by keys as a USB scanner types it
# (with or without "420" and the ZIP code before the 22 digits, Enter after
# them); the settings file then keeps the number of the form before it (the
# last one printed), as 22 digits.
#   $1: the program   $2: what the scanner types   $3: MailerNum expected
set -euo pipefail
exe=$1
scanned=$2
expected=$3
title="Vell3 Certified Mail"

source "$(dirname "$0")/xvfb_support.sh"
start_virtual_display

mkdir -p "$work/config"
printf '[Type]\nCompany=Ambervale\nBarCodeApp=0\n[YourAddress]\nLine1=Acme Legal LLP\nCity=Dayton\n[Values]\nPrintBarCode=0\nIncrement=1\nLabelFormat=IMpb\nMailerNum=9207190235890900038403\n' \
    >"$work/config/vell3.ini"

start_program "$exe"

main_id=""
for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/app.log")"
    main_id=$(find_window "$title")
    [ -n "$main_id" ] && break
    sleep 0.1
done
[ -n "$main_id" ] || fail "no main window titled \"$title\""

# Options > Mailer Number by its keys; on a loaded machine the first keys can
# arrive before the program took the focus, so they are sent again.
dialog_id=""
for attempt in 1 2 3; do
    xdotool windowfocus --sync "$main_id" 2>/dev/null || true
    sleep 0.5
    xdotool key --clearmodifiers alt+o
    sleep 0.3
    xdotool key --clearmodifiers m
    for _ in $(seq 50); do
        dialog_id=$(find_window "Mailer Number")
        [ -n "$dialog_id" ] && break 2
        sleep 0.1
    done
    echo "Mailer Number not opened yet (attempt $attempt)" >&2
    xdotool key --clearmodifiers Escape Escape 2>/dev/null || true
done
[ -n "$dialog_id" ] || fail "Options > Mailer Number did not open the dialog"

# The focus starts in the form number; a scanner replaces nothing, so the
# field is emptied first, as the user would before scanning.
xdotool windowfocus --sync "$dialog_id" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 "$scanned"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
    [ -z "$(find_window "Mailer Number")" ] && break
    sleep 0.1
done
[ -z "$(find_window "Mailer Number")" ] || fail "Enter did not close the dialog"

# Escape ends the program, which saves the settings.
end_program_by_escape "$main_id"

grep -q "^MailerNum=$expected\$" "$work/config/vell3.ini" ||
    fail "MailerNum is not $expected: $(grep MailerNum "$work/config/vell3.ini")"
grep -q '^LabelFormat=IMpb$' "$work/config/vell3.ini" || fail "LabelFormat lost"
echo "scanned \"$scanned\": MailerNum=$expected"
