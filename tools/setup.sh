#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Tirimo, builds it, and then plays or tests it.
#
#   tools/setup.sh run    install what is missing, build, start the game in a window
#   tools/setup.sh test   install what is missing, build, run the whole test suite
#   tools/setup.sh build  install what is missing and build only
#   tools/setup.sh web    install what is missing, build the web edition; prints its folder last
#   tools/setup.sh serve-web [PORT]   build the web edition and serve it on 127.0.0.1 (8080)
#
# Debian packages are installed as root directly, otherwise through sudo. Set TIRIMO_BUILD_DIR to
# build elsewhere than ./build, TIRIMO_WEB_BUILD_DIR for the web edition (./build-web).
set -euo pipefail

cd "$(dirname "$0")/.."
mode="${1:-run}"
build_dir="${TIRIMO_BUILD_DIR:-build}"

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  nlohmann-json3-dev libpugixml-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool strace
  python3 python3-pil python3-cairo
  python3-pocketsphinx pocketsphinx-en-us
  desktop-file-utils appstream dpkg-dev file
  openjdk-17-jdk-headless
)

# The web edition and its browser tests: emscripten, the header-only libraries it borrows, and
# headless Chromium driven through Selenium. They are large, so only the modes that use them
# install them.
case "$mode" in
  test|web|serve-web)
    packages+=(emscripten libstb-dev librapidxml-dev chromium chromium-driver python3-selenium) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root; run this script as root or install sudo." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
web_dir="${TIRIMO_WEB_BUILD_DIR:-build-web}"

# The web edition, into $web_dir/site. Debian's emscripten finds Debian's acorn through NODE_PATH.
build_web() {
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  emcmake cmake -S . -B "$web_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$web_dir" -j "$jobs"
}

case "$mode" in
  web)
    build_web
    echo "setup: the web edition, for any static web server:"
    echo "$(pwd)/$web_dir/site"
    exit 0 ;;
  serve-web)
    build_web
    port="${2:-8080}"
    echo "setup: serving the web edition on http://127.0.0.1:$port/ (Ctrl-C stops it)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$web_dir/site" "$port" ;;
  test) build_web ;;
esac

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRIMO_WEB_SITE="$(pwd)/$web_dir/site"
cmake --build "$build_dir" -j "$jobs"

case "$mode" in
  build) ;;
  run) exec "$build_dir/tirimo" "${@:2}" ;;
  test) cd "$build_dir" && exec ctest --output-on-failure -j "$jobs" ;;
  *) echo "setup: unknown mode '$mode' (run, test, build, web or serve-web)" >&2; exit 2 ;;
esac
