#!/usr/bin/env bash
# Context-menu cost in the real file managers, Quoxel against each file manager's own mechanism:
# for N script actions with Quoxel and N of the file manager's own actions (Nemo actions, Thunar
# custom actions, KDE service menus; for Nautilus and Caja, which have none, Quoxel's module with
# no actions), all shown for a .txt file, the median time from the right-click to the menu mapped
# and to its first drawing, the file manager's CPU time per popup and its memory growth over the
# popups. Each run is a fresh file manager in the private session of scripts/e2e/file-manager.sh.
# Prints one table row per file manager and N, and writes the raw results to BUILD_DIR.
# Usage: bench/file_managers/file-manager-bench.sh [--smoke] BUILD_DIR [MANAGER...]
#   --smoke: N = 10 and 3 popups, to see that it runs (CI); otherwise N = QUOXEL_BENCH_COUNTS
#   (default "10 100 1000") and QUOXEL_BENCH_POPUPS popups (default 200). Exit 0 done, 1 a run
#   failed, 77 skipped (no file manager could run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
smoke=0
if [[ ${1:-} == --smoke ]]; then smoke=1; shift; fi
build=$(cd "${1:?usage: file-manager-bench.sh [--smoke] BUILD_DIR [MANAGER...]}" && pwd)
shift
managers=("$@")
source "$here/../../scripts/file-managers.sh"
((${#managers[@]})) || read -ra managers <<<"$(file_managers | tr '\n' ' ')"
if ((smoke)); then
  counts=(10)
  popups=3
else
  read -r -a counts <<<"${QUOXEL_BENCH_COUNTS:-10 100 1000}"
  popups=${QUOXEL_BENCH_POPUPS:-200}
fi
list=${managers[*]}
results="$build/file-manager-bench-${list// /-}.jsonl"
: >"$results"

status=0
ran=0
for manager in "${managers[@]}"; do
  : >"$build/bench-$manager.log"
  for count in "${counts[@]}"; do
    modes=(native quoxel)
    [[ $manager == nautilus || $manager == caja ]] && modes+=(bare)
    for mode in "${modes[@]}"; do
      run=0
      QUOXEL_BENCH_MODE=$mode QUOXEL_BENCH_ACTIONS=$count QUOXEL_BENCH_POPUPS=$popups \
        QUOXEL_BENCH_OUT=$results QUOXEL_E2E_PREPARE=$here/prepare.sh \
        QUOXEL_E2E_DRIVER=$here/popup_bench.py QUOXEL_E2E_TIMEOUT=$((120 + popups * 3)) \
        "$here/../../scripts/e2e/file-manager.sh" "$manager" "$build" >>"$build/bench-$manager.log" 2>&1 ||
        run=$?
      if ((run == 77)); then
        echo "bench-$manager: skipped: $(grep -m1 skipped "$build/bench-$manager.log")"
        continue 3
      fi
      if ((run != 0)); then
        echo "bench-$manager: $mode N=$count FAILED (see $build/bench-$manager.log)" >&2
        status=1
      fi
      ran=1
    done
  done
done

# The table: the file manager's own mechanism / Quoxel per measure, and Quoxel's ratio to it.
# Where the file manager has none (Nautilus, Caja), its own is the bare extension's N items (the
# raw results also hold Quoxel's module with no actions, as "native").
/usr/bin/python3 - "$results" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
by = {(r["manager"], r["actions"], r["mode"]): r for r in rows}
print("| file manager | N | mapped ms, own / Quoxel | drawn ms, own / Quoxel "
      "| CPU ms a popup, own / Quoxel | memory growth MiB, own / Quoxel | popups |")
print("|---|---|---|---|---|---|---|")
for manager, count in sorted({(r["manager"], r["actions"]) for r in rows}):
    native, quoxel = by.get((manager, count, "native")), by.get((manager, count, "quoxel"))
    own = by.get((manager, count, "bare")) or native
    def cell(key, ratio=True):
        if not own or not quoxel:
            return "-"
        a, b = own[key], quoxel[key]
        return f"{a:.1f} / {b:.1f}" + (f" ({b / a:.2f}×)" if ratio and a > 0 else "")
    popups = (quoxel or native)["popups"]
    print(f"| {manager} | {count} | {cell('mapped_ms')} | {cell('drawn_ms')} | {cell('cpu_ms')} "
          f"| {cell('growth_mib', ratio=False)} | {popups} |")
PY
((ran)) || exit 77
exit $status
