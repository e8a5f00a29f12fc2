#!/usr/bin/env bash
# The .deb files as a user gets them: builds them (./vgalab package), checks
# them with lintian, installs them with dpkg into a throwaway root whose
# package database is a copy of this machine's (so their dependencies are
# checked against what is really installed), runs every installed program
# through the installed vgalab command, builds the installed example against
# the installed library with CMake and with pkg-config and compares its
# picture, then removes both packages and checks that nothing of theirs is left.
# Needs root, or fakeroot, for dpkg. Nothing outside its own temporary folder
# is touched but build/package.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$source_dir"

say() { printf 'package test: %s\n' "$*"; }
fail() { printf 'package test: FAILED: %s\n' "$*" >&2; exit 1; }

mapfile -t debs < <(./vgalab package)
[ ${#debs[@]} -eq 2 ] || fail "expected two .deb files, got: ${debs[*]}"
deb=build/package/debs/vgalab_$(dpkg-parsechangelog -l packaging/changelog -S Version)_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: the changelog's version is not the package's"
say "built ${debs[*]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/vgalab-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every tag lintian meets is shown; errors and warnings fail the test.
lintian_status=0
# (lintian leaves files in its TMPDIR: there, they go with the rest.)
TMPDIR=$work lintian --fail-on error,warning --display-info "${debs[@]}" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors or warnings"

# The dependencies were computed from the binaries (the C and C++ libraries
# are there whatever else the platform links).
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
# This machine's packages have no files in the throwaway root.
dpkg-query -W -f='${binary:Package}\n' | while read -r package; do
    : >"$root/var/lib/dpkg/info/$package.list"
done
touch "$root/var/lib/dpkg/available"
dpkg=(dpkg --root="$root" --log=/dev/null)
[ "$(id -u)" -eq 0 ] || dpkg=(fakeroot "${dpkg[@]}")
"${dpkg[@]}" -i "${debs[@]}" >/dev/null || fail "dpkg -i failed"
say "installed into $root"

# vgalab list gives the nine, and each runs from the installed files.
vgalab=$root/usr/bin/vgalab
diff <("$vgalab" list) <(./vgalab list) || fail "vgalab list differs from the source tree's"
printf '\n\ndistance 2 point = 5.656854\n' >"$work/pointdist.expected"
"$vgalab" run pointdist </dev/null >"$work/pointdist.out" || fail "vgalab run pointdist failed"
cmp "$work/pointdist.out" "$work/pointdist.expected" || fail "vgalab run pointdist printed: $(cat "$work/pointdist.out")"
# Through a link elsewhere, it still finds the programs beside its own file.
ln -s "$vgalab" "$work/vgalab-link"
"$work/vgalab-link" pointdist </dev/null | cmp - "$work/pointdist.expected" || fail "vgalab through a link failed"
status=0
"$vgalab" run nosuchprogram 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "an unknown program gave status $status, not 2"

# program|answers|whether it draws on the graphics screen
runs=(
    "sortbench|data\nout\n|no"
    "colonysim||yes"
    "mazeplan|10\n8\n18\ny\n|yes"
    "mazedemo||yes"
    "ringclock||no"
    "bellwatch||no"
    "pointdist||no"
    "rosette||yes"
    "pixelprobe||yes"
)
for entry in "${runs[@]}"; do
    IFS='|' read -r program answers draws <<<"$entry"
    dir=$work/run/$program
    mkdir -p "$dir"
    status=0
    (cd "$dir" && printf '%b' "$answers" |
        VGALAB_DISPLAY=headless VGALAB_CLOCK=virtual VGALAB_SNAPSHOT="$dir/snap" \
        timeout 120 "$vgalab" "$program" >"$dir/out" 2>"$dir/err") || status=$?
    [ $status -eq 0 ] || fail "$program ended with status $status: $(cat "$dir/err")"
    if [ "$draws" = yes ] && [ ! -s "$dir/snap-1.png" ]; then fail "$program drew no picture"; fi
done
say "the nine programs ran from the installed files"

# The example, as installed, built against the installed library both ways.
# Its picture is compared pixel by pixel with the one in the source tree.
example=$root/usr/share/doc/vgalab-dev/examples/hello
check_hello() {
    local binary=$1 how=$2
    rm -f "$work/hello-1.png"
    VGALAB_DISPLAY=headless VGALAB_SNAPSHOT="$work/hello" "$binary" </dev/null || fail "hello ($how) failed"
    compare -metric AE "$work/hello-1.png" examples/hello/hello.png null: 2>/dev/null ||
        fail "hello ($how) drew another picture than examples/hello/hello.png"
}
cmake -S "$example" -B "$work/hello-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null ||
    fail "the example does not configure against the installed package"
found=$(sed -n 's/^vgalab_DIR:PATH=//p' "$work/hello-cmake/CMakeCache.txt")
[[ $found == "$root"/* ]] || fail "CMake found vgalab in $found, not in the throwaway root"
cmake --build "$work/hello-cmake" >/dev/null || fail "the example does not build against the installed package"
check_hello "$work/hello-cmake/hello" CMake

pc_dir=$(dirname "$(find "$root/usr/lib" -name vgalab.pc)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --static --cflags --libs vgalab)
# shellcheck disable=SC2086 # the flags are words
g++ -std=c++20 -o "$work/hello-pkg-config" "$example/main.cpp" $flags || fail "the example does not build with pkg-config"
check_hello "$work/hello-pkg-config" pkg-config
say "the example built against the installed library (CMake and pkg-config)"

"${dpkg[@]}" -r vgalab-dev vgalab >/dev/null || fail "dpkg -r failed"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "dpkg -r left behind: $left"
say "removed; nothing left behind"
