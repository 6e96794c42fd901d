#!/usr/bin/env bash
# Set-up and running from a fresh clone:
#   ./go play   installs what is missing, builds, prepares the game data, starts the game
#   ./go test   the same set-up, then every test
#   ./go deb    the Debian packages from a fresh clone of HEAD into build-deb/ (then: sudo apt install ./build-deb/*.deb)
# Extra arguments after "play" go to tessella (for example: ./go play fast).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config git python3 diffutils
  libsdl2-dev libfreetype-dev libcairo2-dev libpng-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev poppler-utils appstream desktop-file-utils
  imagemagick xvfb xdotool x11-apps xauth python3-pil ffmpeg
  clang libclang-rt-14-dev hunspell hunspell-it
  util-linux mount)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(nproc)"
}

case "${1:-}" in
  play)
    shift
    install_missing
    build
    exec ./build/tessella "$@"
    ;;
  test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
  deb)
    PACKAGES+=(debhelper dpkg-dev fakeroot)
    install_missing
    rm -rf build-deb && mkdir -p build-deb && git clone -q . build-deb/tessella
    (cd build-deb/tessella && dpkg-buildpackage -us -uc -b)
    rm -rf build-deb/tessella
    ls build-deb/*.deb
    ;;
  *)
    echo "usage: ./go play [fast|debug] | ./go test | ./go deb" >&2
    exit 2
    ;;
esac
