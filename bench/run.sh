#!/usr/bin/env bash
# Runs every benchmark program of an optimised build several times, the
# programs interleaved round by round, and prints one table of the goal lines
# they print (bench/benchGoal.h): path, baseline, goal, median ratio, spread
# (lowest to highest), met or not; a path without a sensible goal shows the
# reason its program gave. Runs itself under a virtual display when there is
# none. The load average is printed beside the table.
#
# Usage: bench/run.sh [BUILD_DIR] [ROUNDS]   (build/release and 3 by default)
# BENCH_ONLY=REGEX runs only the programs whose names match; each run's output
# is kept in the folder printed at the end.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
rounds="${2:-3}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$rounds"
fi

programs=()
for program in "$build"/bench/bench_*; do
    [ -x "$program" ] || continue
    name="$(basename "$program")"
    if [ -n "${BENCH_ONLY:-}" ] && ! [[ "$name" =~ $BENCH_ONLY ]]; then
        continue
    fi
    programs+=("$program")
done
if [ "${#programs[@]}" -eq 0 ]; then
    echo "no benchmark programs in $build/bench (build the bench_* targets)" >&2
    exit 1
fi

out="$(mktemp -d /tmp/kelp-bench.XXXXXX)"
home="$out/home"
mkdir -p "$home"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
    for program in "${programs[@]}"; do
        name="$(basename "$program")"
        echo "round $round/$rounds: $name" >&2
        HOME="$home" XDG_CONFIG_HOME="$home/config" timeout 1800 "$program" >"$out/$name.$round.out" 2>&1
        echo "exit $?" >>"$out/$name.$round.out"
    done
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" "$rounds" "$load_before" "$load_after" "${programs[@]}" <<'PY'
import os, statistics, sys
out, rounds, before, after = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
rows = []
for program in sys.argv[5:]:
    name = os.path.basename(program)
    found, failed, reasons = {}, [], {}
    for r in range(1, rounds + 1):
        lines = open(os.path.join(out, f"{name}.{r}.out"), errors="replace").read().splitlines()
        if lines and lines[-1] != "exit 0":
            failed.append(lines[-1])
        for line in lines:
            f = line.split("\t")
            if len(f) == 6 and f[0] == "GOAL":
                found.setdefault((f[1], f[2], f[3], float(f[4])), []).append(float(f[5]))
            elif len(f) == 3 and f[0] == "NOGOAL":
                reasons[f[1]] = f[2]
    for (path, baseline, sense, goal), ratios in found.items():
        m = statistics.median(ratios)
        met = m <= goal if sense == "<=" else m >= goal
        rows.append((name[6:], path, baseline, f"{sense} {goal:g}", f"{m:.2f}",
                     f"{min(ratios):.2f}-{max(ratios):.2f}", "met" if met else "NOT MET"))
    for path, reason in reasons.items():
        rows.append((name[6:], path, "no goal: " + reason, "", "", "", ""))
    if failed:
        rows.append((name[6:], "(program failed: " + ", ".join(sorted(set(failed))) + ")", "", "", "", "", "NOT MET"))
    elif not found and not reasons:
        rows.append((name[6:], "(no goal line)", "", "", "", "", ""))
head = ("program", "path", "baseline", "goal", "median", "spread", "")
widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(len(head))]
print(f"{rounds} rounds; load average before {before}, after {after}")
print("| " + " | ".join(h.ljust(w) for h, w in zip(head, widths)) + " |")
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for row in rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")
PY
echo "outputs: $out"
