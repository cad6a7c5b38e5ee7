#!/usr/bin/env bash
# Starts the real program on a virtual X display: the splash shows first, then
# the main window titled with the application title; Escape ends the program
# with status 0 and a settings file that holds all 23 keys.
set -euo pipefail
exe=$1
title="Vell3 Certified Mail"

source "$(dirname "$0")/xvfb_support.sh"
start_virtual_display

# A sender and a DUNS number already set and the registration answered: the
# first show asks nothing. Only a few keys are present before the run.
mkdir -p "$work/config"
printf '[Type]\nCompany=Ambervale\nBarCodeApp=0\n[YourAddress]\nLine1=Acme Legal LLP\nCity=Dayton\n[Values]\nCustID=12-345-6789\n' \
    >"$work/config/vell3.ini"

start=$(date +%s%N)
start_program "$exe"

# The splash: a visible window of the program that is not the main window.
splash_seen=""
main_id=""
for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/app.log")"
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        name=$(xdotool getwindowname "$id" 2>/dev/null || true)
        if [ "$name" = "$title" ]; then
            main_id=$id
        elif [ -z "$splash_seen" ]; then
            splash_seen=$(date +%s%N)
        fi
    done
    [ -n "$main_id" ] && break
    sleep 0.1
done
[ -n "$main_id" ] || fail "no main window titled \"$title\""
shown=$(date +%s%N)
[ -n "$splash_seen" ] || fail "the main window showed without the splash before it"
elapsed_ms=$(((shown - start) / 1000000))
[ "$elapsed_ms" -ge 2900 ] || fail "the main window showed after ${elapsed_ms} ms, before the splash's 3000 ms"

end_program_by_escape "$main_id"

keys=$(grep -c '=' "$work/config/vell3.ini")
[ "$keys" -eq 23 ] || fail "the settings file holds $keys keys, not 23"
grep -q '^CustID=12-345-6789$' "$work/config/vell3.ini" || fail "CustID lost"
echo "main window after ${elapsed_ms} ms, exit status 0, 23 keys saved"
