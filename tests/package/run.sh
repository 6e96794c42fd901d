#!/usr/bin/env bash
# The Debian package from a fresh clone of the committed tree: builds it with
# dpkg-buildpackage (tests included), runs lintian on the changes file and
# appstreamcli on the metainfo, installs the packages, plays a card headless
# from the installed folders only, purges them and checks that nothing of
# them is left. Needs root (apt-get install, purge) and the build
# dependencies; not part of ctest, for its time.
#
#   tests/package/run.sh [WORKDIR]      default: a new folder under /tmp
#   JOBS=N: parallel jobs of the build (default 6); DEB_BUILD_OPTIONS=nocheck skips the tests
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d /tmp/tessella-package.XXXXXX)}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root: the packages are installed and purged"

rm -rf "$work/tessella"
git clone -q "$src" "$work/tessella"
cd "$work/tessella"
echo "building in $work/tessella (log: $work/build.log)"
DEB_BUILD_OPTIONS="parallel=${JOBS:-6} ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1 ||
    fail "dpkg-buildpackage: $(tail -n 20 "$work/build.log")"
cd "$work"
changes=$(ls tessella_*_"$(dpkg --print-architecture)".changes)
lintian --fail-on error,warning "$changes" | tee "$work/lintian.log" || fail "lintian"
appstreamcli validate --no-net "$src"/assets/desktop/*.metainfo.xml || fail "appstreamcli validate"

# Install; the build tree goes first, so that nothing can come from it.
rm -rf "$work/tessella"
debs=(./tessella_*.deb ./tessella-data_*.deb ./tessella-tools_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}" > "$work/install.log" 2>&1 ||
    fail "apt-get install: $(tail -n 5 "$work/install.log")"
files=$(dpkg -L tessella tessella-data tessella-tools | sort -u)
man -w tessella kinetor tessella-tool > /dev/null || fail "the manual pages are not found"

# A card of the installed library played headless from an empty folder:
# the chooser's first card (easy cards first, by the level that begins the
# description, then by the number the name ends with), its first across word
# typed, the progress saved.
play=$(mktemp -d /tmp/tessella-play.XXXXXX)
cd "$play"
first=$(for f in /usr/share/games/tessella/data/cdf/*.cdf; do
    d=$(tessella-tool cdf source "$f" | sed -n 's/^descrizione: *//p' | sed -n 1p | tr A-Z a-z)
    case $d in facil*) level=0 ;; medi*) level=1 ;; diffic*) level=2 ;; *) level=3 ;; esac
    num=$(basename "$f" .cdf | sed -n 's/.*[^0-9]\([0-9][0-9]*\)$/\1/p')
    printf '%s %08d %s\n' "$level" "$((10#${num:-0}))" "$f"
done | sort | sed -n 1p | cut -d' ' -f3)
name=$(basename "$first" .cdf)
tessella-tool cdf source "$first" src.txt
# The input of the first word: xwfiles.py's solving script, cut after it.
python3 "$src/tests/e2e/cdf_io/xwfiles.py" play src.txt |
    awk '!done { print } /^type / { word = $2 } word && $0 == "key Enter" { done = 1 }' > word.txt
word=$(sed -n 's/^type //p' word.txt)
{
    printf '%s\n' "key Enter" "wait 300" "key Down" "key Enter" "wait 1500" "click left 230 265" "key Enter" "wait 3000"
    cat word.txt
    printf '%s\n' "wait 500" "key Esc" "wait 300" "key x" "wait 2000"
} > play.txt
HOME="$play/home" XDG_DATA_HOME= /usr/games/tessella --script play.txt --shots shots fast ||
    fail "the installed game did not play"
sav=$(find "$play/home/.local/share/tessella" -iname "$name.sav")
[ -n "$sav" ] || fail "no progress file of $name in the user's folder"
tessella-tool sav dump "$sav" | grep "$word" > /dev/null || fail "the progress file lacks \"$word\""
cd /
rm -rf "$play"

# Purge: no package left, none of their files left.
DEBIAN_FRONTEND=noninteractive apt-get purge -y tessella tessella-data tessella-tools > "$work/purge.log" 2>&1 ||
    fail "apt-get purge: $(tail -n 5 "$work/purge.log")"
for p in tessella tessella-data tessella-tools; do
    ! dpkg -s "$p" > /dev/null 2>&1 || fail "$p is still installed"
done
left=$(while read -r f; do [ -f "$f" ] || [ -L "$f" ] && echo "$f"; done <<< "$files"; true)
[ -z "$left" ] || fail "files left after the purge: $left"
[ ! -e /usr/share/games/tessella ] || fail "/usr/share/games/tessella is left"
echo "package: built, lintian clean, installed, played $name, purged without leftovers ($work)"
