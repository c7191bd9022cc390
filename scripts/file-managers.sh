# Sourced: the file managers of frontends/file-managers.ini (its keys are described there).
#   file_managers              their ids, one per line, in the file's order
#   file_manager ID KEY        ID's KEY ("" when its section has none)
file_managers_ini="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/frontends/file-managers.ini"

file_managers() { sed -n 's/^\[\([a-z0-9]*\)\]$/\1/p' "$file_managers_ini"; }

file_manager() {
  awk -v id="$1" -v key="$2" '
    /^\[/ { inside = ($0 == "[" id "]"); next }
    inside && $0 ~ "^" key " *=" { sub("^[^=]*= *", ""); print; exit }
  ' "$file_managers_ini"
}
