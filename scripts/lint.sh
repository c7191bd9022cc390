#!/usr/bin/env bash
# The lint gate. Every tracked C++ file must be formatted as .clang-format says (clang-format 14),
# and clang-tidy with .clang-tidy's checks must find nothing in the sources built by build/dev
# (configured here when it is not; the headers a source includes are checked through it).
# clang-tidy takes several minutes over the whole tree, so on a branch that shares history with
# main it checks only the sources changed since the merge base (uncommitted changes included),
# and the source beside each changed header; with no such base, or with --all, every source.
# Usage: scripts/lint.sh [--all]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lint

git ls-files -z '*.cc' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

[[ -f build/dev/compile_commands.json ]] || cmake --preset dev >/dev/null
base=""
if [[ ${1:-} != --all ]] && base=$(git merge-base HEAD main 2>/dev/null) &&
  [[ $base == $(git rev-parse HEAD) ]]; then
  base=""
fi
# The sources of the compilation database that are ours (generated ones live under build/),
# or, with a base, those of them that changed.
sources=$(python3 - "$PWD" "$base" <<'PY'
import json, subprocess, sys
root, base = sys.argv[1], sys.argv[2]
built = sorted({e["file"] for e in json.load(open(root + "/build/dev/compile_commands.json"))
                if e["file"].startswith(root + "/") and not e["file"].startswith(root + "/build/")})
if base:
    changed = subprocess.run(["git", "diff", "--name-only", base], capture_output=True, text=True,
                             check=True).stdout.split()
    wanted = {root + "/" + path for path in changed}
    wanted |= {root + "/" + path[:-2] + ".cc" for path in changed if path.endswith(".h")}
    built = [path for path in built if path in wanted]
print("\n".join(built))
PY
)
if [[ -z $sources ]]; then
  echo "lint: formatted; no changed source for clang-tidy"
  exit 0
fi
echo "lint: clang-tidy over $(wc -l <<<"$sources") sources${base:+ changed since $(git rev-parse --short "$base")}"
# --quiet leaves only the findings; WarningsAsErrors in .clang-tidy makes any one fail.
log=build/dev/clang-tidy.log
if ! xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build/dev --quiet <<<"$sources" >"$log" 2>&1; then
  grep -av ' warnings\? generated\.$' "$log" >&2
  echo "lint: clang-tidy found faults (all of its output: $log)" >&2
  exit 1
fi
echo "lint: formatting and clang-tidy clean"
