#!/usr/bin/env bash
# Runs a command of this tree in a Debian 13 "trixie" root, as on a fresh Debian 13 system (as
# root): makes the root with debootstrap when it is missing (or always, with --fresh), installs
# what the tree needs there with the network, then runs the command without it.
# Usage: scripts/debian13.sh [--fresh] ROOT [COMMAND [ARG]...]   (default command: scripts/test.sh)
#
# Inside the root the tree is at its own path, with its build/ folder taken from ROOT/quoxel-build
# so that the host's builds stay apart; ../shared beside the tree comes along when there is one.
# Everything runs in private mount and PID namespaces: every mount is gone, and every process
# ended, when the command ends, whichever way it ends. The command runs in a network namespace
# of its own (loopback only), so its virtual displays and buses never meet the host's; the root
# is bound onto itself so that the tests' own `unshare --mount` works inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

if [[ ${1:-} == --enter ]]; then
  # In the private namespaces: lay the system's folders and the tree into the root, enter it.
  shift
  root=$1 network=$2
  shift 2
  mount --make-rprivate /
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mkdir -p "$root$tree" "$root/quoxel-build" "$tree/build"
  mount --bind "$tree" "$root$tree"
  mount --bind "$root/quoxel-build" "$root$tree/build"
  # A worktree's git folder lies outside the tree.
  git_dir=$(git rev-parse --path-format=absolute --git-common-dir)
  if [[ $git_dir != "$tree"/* ]]; then
    mkdir -p "$root$git_dir" && mount --bind "$git_dir" "$root$git_dir"
  fi
  if [[ -d $tree/../shared ]]; then
    shared=$(realpath "$tree/../shared")
    mkdir -p "$root$shared" && mount --bind -o ro "$shared" "$root$shared"
  fi
  [[ $network == none ]] && ip link set lo up
  exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd "$0" && exec "$@"' "$tree" "$@"
fi

fresh=false
if [[ ${1:-} == --fresh ]]; then fresh=true; shift; fi
root=${1:?usage: scripts/debian13.sh [--fresh] ROOT [COMMAND [ARG]...]}
shift
(($#)) || set -- scripts/test.sh
mkdir -p "$(dirname "$root")"
root=$(realpath -m "$root")
[[ $tree != "$root" && $tree != "$root"/* ]] || { echo "debian13: ROOT holds the tree" >&2; exit 2; }

# The Debian mirror this system's own sources name.
mirror=$(sed -n -E 's#^URIs: *(\S+/debian)/?$#\1#p; s#^deb +(\[[^]]*\] +)?(\S+/debian)/? .*#\2#p' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  2>/dev/null | head -1 || true)
[[ -n $mirror ]] || { echo "debian13: no Debian mirror named in /etc/apt/sources.list*" >&2; exit 1; }

if $fresh || [[ ! -x $root/usr/bin/apt-get ]]; then
  start=$SECONDS
  if [[ -e $root ]]; then rm -rf --one-file-system "$root"; fi
  command -v debootstrap >/dev/null ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap; }
  # In a mount namespace of its own, so that nothing it mounts stays mounted.
  unshare --mount --propagation private \
    debootstrap --variant=minbase trixie "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log" >&2; exit 1; }
  rm -f "$root.debootstrap.log"
  echo "debian13: made a Debian 13 root in $root from $mirror in $((SECONDS - start)) s"
fi

enter() {
  local network=$1
  shift
  local namespaces=(--mount --pid --fork --kill-child)
  [[ $network == none ]] && namespaces+=(--net)
  unshare "${namespaces[@]}" "$tree/scripts/debian13.sh" --enter "$root" "$network" "$@"
}
start=$SECONDS
enter host scripts/install-deps.sh test e2e package
echo "debian13: packages installed in $((SECONDS - start)) s"
enter none "$@"
