#!/bin/sh
# Runs one test program on a virtual display of its own: window activation,
# keyboard focus, the pointer and the clipboard are a display's, so programs
# (and the kelps they start) on displays of their own run side by side
# without taking each other's hover, tooltips or focus. Without Xvfb, or when it does
# not start within ten seconds, the program uses the display it was given.
#
# Under load, LeakSanitizer's own tracer sometimes crashes at exit while it
# stops the toolkit's threads; when that is all that went wrong (every test
# function passed), the program runs again, up to twice more, so a crash of
# the checker is not read as a fault of the program and its leaks are still
# checked.
log=$(mktemp)
number=$(mktemp)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -f "$log" "$number"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if command -v Xvfb >/dev/null 2>&1; then
    # The server picks a free display and writes its number.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    server=$!
    tries=0
    while [ "$tries" -lt 100 ] && ! grep -q '^[0-9][0-9]*$' "$number" 2>/dev/null \
        && kill -0 "$server" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if grep -q '^[0-9][0-9]*$' "$number" 2>/dev/null; then
        DISPLAY=":$(cat "$number")"
        export DISPLAY
    else
        echo "-- no display of its own (Xvfb did not start): using ${DISPLAY:-none}"
    fi
fi

"$@" >"$log" 2>&1
status=$?
cat "$log"
runs=1
while [ "$status" -ne 0 ] && [ "$runs" -lt 3 ] \
    && grep -q "LeakSanitizer has encountered a fatal error" "$log" \
    && grep -q "^Totals: .* 0 failed" "$log"; do
    echo "-- the leak checker crashed at exit; running again"
    "$@" >"$log" 2>&1
    status=$?
    cat "$log"
    runs=$((runs + 1))
done
exit "$status"
