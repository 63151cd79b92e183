#!/usr/bin/env bash
# Tries the README's two commands as a new user would: builds a bare Debian 12 root with
# mmdebstrap, clones the current commit into it (with ../shared beside the clone, as CI lays it
# out), runs .ci/run, scripts/demo.sh and a short fuzzing run inside and reports how long each
# took. With --packages it also builds the Debian packages there and installs them into a
# second bare root, where the programs, the manual pages, the desktop entries and the AppStream
# metainfo are tried.
#
# Needs root and takes many minutes, so it is not part of scripts/test.sh. The roots use this
# machine's package sources and are made under $FRESH_ROOT_PARENT (default /tmp); they are
# unmounted and removed on every exit path. Full logs are kept in build/fresh-machine/.
set -euo pipefail

# The whole script is read before it runs (one block, left by exit), so editing it during a
# run of many minutes cannot change the run.
{
usage() { echo "usage: $0 [--packages]" >&2; exit 2; }
with_packages=false
case $# in
  0) ;;
  1) [ "$1" = --packages ] || usage; with_packages=true ;;
  *) usage ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: must run as root (mmdebstrap, mount, chroot)" >&2; exit 1; }

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not tried; the root gets commit $commit" >&2
fi
# ../shared beside the checkout, or beside the main checkout for a linked worktree.
shared=${SHARED_DIR:-}
if [ -z "$shared" ]; then
  for candidate in "$repo/../shared" "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)/../../shared"; do
    if [ -d "$candidate" ]; then shared=$(cd "$candidate" && pwd); break; fi
  done
fi

logs="$repo/build/fresh-machine"
mkdir -p "$logs"
rm -f "$logs"/*.log

if ! command -v mmdebstrap >/dev/null; then
  echo "Installing mmdebstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap >"$logs/mmdebstrap-install.log" 2>&1 || {
    apt-get update -q >>"$logs/mmdebstrap-install.log" 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap >>"$logs/mmdebstrap-install.log" 2>&1
  }
fi

# The machine's own package sources, each file handed to mmdebstrap as it stands.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q '^[^#[:space:]]' "$f" && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "$0: this machine has no apt sources to use" >&2; exit 1; }

roots=()

# Mount points below ROOT, deepest first.
mounts_below() {
  awk -v root="$1/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

remove_root() {
  local root=$1 pid
  # Whatever a step left running inside (a display server, a database server) goes first.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  done
  local m
  for m in $(mounts_below "$root"); do umount "$m" 2>/dev/null || umount -l "$m"; done
  if [ -n "$(mounts_below "$root")" ]; then
    echo "$0: could not unmount everything below $root; left it in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

cleanup() {
  local status=$? root
  trap - EXIT INT TERM
  for root in "${roots[@]}"; do remove_root "$root" || status=1; done
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Makes a bare root with the given extra packages in $new_root and mounts what programs
# expect there.
new_root=
make_root() {
  local name=$1 include=$2 root
  root=$(mktemp -d "${FRESH_ROOT_PARENT:-/tmp}/fresh-root-$name.XXXXXX")
  roots+=("$root")
  echo "=== $name: bare Debian 12 root in $root"
  if ! mmdebstrap --variant=apt --include="$include" bookworm "$root" "${sources[@]}" \
      >"$logs/$name-mmdebstrap.log" 2>&1; then
    tail -n 20 "$logs/$name-mmdebstrap.log" >&2
    echo "$0: mmdebstrap failed (log: $logs/$name-mmdebstrap.log)" >&2
    return 1
  fi
  # Every installed machine has an /etc/hosts naming localhost; mmdebstrap writes none.
  cp /etc/hosts "$root/etc/hosts"
  # This machine's own local certificate authorities, like its package sources: on a network
  # that inspects TLS, the npm registry (https) is reached only with them.
  if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
  fi
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --make-private "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  new_root=$root
}

failed=false
# Runs COMMAND with bash in ROOT as root from a clean environment, logs it to NAME.log and
# prints its time and last lines.
run_step() {
  local root=$1 name=$2 command=$3 start status=0 seconds
  echo
  echo "=== $name: $command"
  start=$(date +%s)
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI=true \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "$command" </dev/null >"$logs/$name.log" 2>&1 &
  # Waiting in the background lets a signal reach the clean-up at once.
  wait $! || status=$?
  seconds=$(( $(date +%s) - start ))
  tail -n 12 "$logs/$name.log" | sed 's/^/    /'
  printf '%s: exit %d after %d min %02d s (log: %s)\n' "$name" "$status" $((seconds / 60)) $((seconds % 60)) "$logs/$name.log"
  summary+=("$(printf '%-10s %-6s %3d min %02d s' "$name" "$([ $status -eq 0 ] && echo ok || echo FAILED)" $((seconds / 60)) $((seconds % 60)))")
  [ $status -eq 0 ] || failed=true
  return $status
}
summary=()

make_root build ca-certificates,git
build_root=$new_root
mkdir -p "$build_root/src"
git clone -q --no-checkout "$repo" "$build_root/src/p"
git -C "$build_root/src/p" checkout -q --detach "$commit"
if [ -n "$shared" ]; then
  cp -r "$shared" "$build_root/src/shared"
  chmod -R a-w "$build_root/src/shared"
else
  echo "note: no shared/ folder found to lay beside the clone" >&2
fi
echo "commit $commit, $(nproc) cores"

run_step "$build_root" ci 'cd /src/p && bash .ci/run' &&
  run_step "$build_root" demo 'cd /src/p && scripts/demo.sh' &&
  run_step "$build_root" fuzz 'cd /src/p && FUZZ_BUILD_JOBS=$(nproc) scripts/fuzz.sh 10' || true

if $with_packages && ! $failed; then
  run_step "$build_root" package 'cd /src/p && scripts/package.sh' || true
fi

if $with_packages && ! $failed; then
  make_root install ca-certificates
  install_root=$new_root
  mkdir -p "$install_root/tmp/try"
  cp "$build_root"/src/p/build/packages/*.deb "$install_root/tmp/try/"
  cp "$(ls "$build_root"/src/p/kordex/samples/*.log | head -n 1)" "$install_root/tmp/try/sample.log"
  cp "$build_root/src/p/build/default/demo/sample.bsp" "$install_root/tmp/try/sample.bsp"
  # The systemd units in packaging/ (some made from a .in template) must come with kordex.
  units=$(find "$build_root/src/p/packaging" -name '*.service' -printf '%f ' -o -name '*.service.in' -printf '%f ' |
    sed 's/\.in / /g')
  cat >"$install_root/tmp/try/try-packages.sh" <<'EOF'
# As a user would: install the packages, then use what they hold. Arguments: systemd units
# the kordex package must carry.
set -euxo pipefail
export DEBIAN_FRONTEND=noninteractive
cd /tmp/try
apt-get update -q
apt-get install -y -q --no-install-recommends man-db desktop-file-utils appstream systemd
apt-get install -y -q --no-install-recommends ./*.deb
kordex-cli --help
mkdir stats
kordex-cli --data-dir stats add-log sample.log --game sample
kordex-cli --data-dir stats info
lumora -light 16 sample.bsp
MANPAGER=cat man kordex-cli | sed -n 1,12p
MANPAGER=cat man lumora | sed -n 1,12p
desktop-file-validate /usr/share/applications/kordex.desktop /usr/share/applications/tessary.desktop
appstreamcli validate --no-net $(dpkg -L kordex tessary | grep 'metainfo\.xml$')
for unit in "$@"; do
  dpkg -L kordex | grep -q "/$unit\$"
  # A template is verified as an instance of it; verify also looks for the command it runs.
  cp "$(dpkg -L kordex | grep -m 1 "/$unit\$")" "/tmp/${unit/@./@check.}"
  systemd-analyze verify "/tmp/${unit/@./@check.}"
done
# The window programs start and wait in their first window until the time-out ends them.
for program in kordex tessary; do
  status=0
  QT_QPA_PLATFORM=offscreen timeout 5 "$program" || status=$?
  [ $status -eq 124 ]
done
dpkg-query -W -f='${Package} ${Version}: ${Depends}\n' lumora kordex tessary
EOF
  run_step "$install_root" install "bash /tmp/try/try-packages.sh $units" || true
fi

echo
echo "=== summary (commit $commit, $(nproc) cores)"
printf '  %s\n' "${summary[@]}"
if $failed; then exit 1; fi
exit 0
}
