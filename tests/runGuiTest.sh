#!/bin/sh
# Runs one GUI test program. Under load, LeakSanitizer's own tracer sometimes
# crashes at exit while it stops the toolkit's threads; when that is all that
# went wrong (every test function passed), the program runs again, up to twice
# more, so a crash of the checker is not read as a fault of the program and its
# leaks are still checked.
log=$(mktemp)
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
rm -f "$log"
exit "$status"
