# Sourced: the file managers of frontends/file-managers.ini (its keys are described there).
#   file_managers              their ids, one per line, in the file's order
#   file_manager ID KEY        ID's KEY ("" when its section has none)
#   offered_first SETS         the first of "SET | SET" the archive offers whole (the first
#                              when none is; needs `offered`)
file_managers_ini="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/frontends/file-managers.ini"

file_managers() { sed -n 's/^\[\([a-z0-9]*\)\]$/\1/p' "$file_managers_ini"; }

file_manager() {
  awk -v id="$1" -v key="$2" '
    /^\[/ { inside = ($0 == "[" id "]"); next }
    inside && $0 ~ "^" key " *=" { sub("^[^=]*= *", ""); print; exit }
  ' "$file_managers_ini"
}

offered_first() {
  local set package whole
  local -a sets
  IFS='|' read -ra sets <<<"$1"
  for set in "${sets[@]}"; do
    whole=1
    for package in $set; do offered "$package" || whole=0; done
    if ((whole)); then echo $set; return; fi
  done
  echo ${sets[0]}
}
