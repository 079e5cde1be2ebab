#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Tirimo, builds it, and then plays, tests or installs it.
#
#   tools/setup.sh run [OPTION...]  install what is missing, build the game, start it in a window
#                                   (options go to the program: tools/setup.sh run --frame 1136x640)
#   tools/setup.sh test             install what is missing, build everything, run the whole suite
#   tools/setup.sh build            install what is missing and build everything
#   tools/setup.sh install [PREFIX] build the game and install it under PREFIX (/usr/local)
#   tools/setup.sh package          build the Debian package and install it with apt
#   tools/setup.sh web              build the web edition; prints its folder last
#   tools/setup.sh serve-web [PORT] build the web edition and serve it on 127.0.0.1 (8080)
#   tools/setup.sh asan             the sanitizer build (address, undefined) in build-asan
#   tools/setup.sh fuzz             the fuzz targets (clang, libFuzzer) in build-fuzz
#
# Debian packages are installed as root directly, otherwise through sudo; so are `install` and
# `package`. Build folders (relative to the repository, or absolute):
#   TIRIMO_BUILD_DIR      the desktop build (build)
#   TIRIMO_WEB_BUILD_DIR  the web edition (build-web); its site is in its site/ folder
#   TIRIMO_ASAN_BUILD_DIR the sanitizer build (build-asan)
#   TIRIMO_FUZZ_BUILD_DIR the fuzz build (build-fuzz)
set -euo pipefail

cd "$(dirname "$0")/.."
mode="${1:-run}"
usage="run, test, build, install, package, web, serve-web, asan or fuzz"
case "$mode" in
  run|test|build|install|package|web|serve-web|asan|fuzz) ;;
  *) echo "setup: unknown mode '$mode' (one of $usage)" >&2; exit 2 ;;
esac

# A folder from a variable, absolute whichever way it was given.
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
build_dir="$(absolute "${TIRIMO_BUILD_DIR:-build}")"
web_dir="$(absolute "${TIRIMO_WEB_BUILD_DIR:-build-web}")"
asan_dir="$(absolute "${TIRIMO_ASAN_BUILD_DIR:-build-asan}")"
fuzz_dir="$(absolute "${TIRIMO_FUZZ_BUILD_DIR:-build-fuzz}")"

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  nlohmann-json3-dev libpugixml-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool strace
  python3 python3-pil python3-cairo
  python3-pocketsphinx pocketsphinx-en-us
  desktop-file-utils appstream dpkg-dev file lintian groff-base
  openjdk-17-jdk-headless
)

# The web edition and its browser tests: emscripten, the header-only libraries it borrows, and
# headless Chromium driven through Selenium. They are large, so only the modes that use them
# install them; so do the fuzzers their clang.
case "$mode" in
  test|web|serve-web)
    packages+=(emscripten libstb-dev librapidxml-dev chromium chromium-driver python3-selenium) ;;
  fuzz)
    packages+=(clang libclang-rt-14-dev) ;;
esac

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  as_root=(false)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "${as_root[0]:-}" = false ]; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root; run this script as root or install sudo." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"

# The web edition, into $web_dir/site. Debian's emscripten finds Debian's acorn through NODE_PATH.
build_web() {
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  emcmake cmake -S . -B "$web_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$web_dir" -j "$jobs"
}

# The desktop build; with arguments, only those targets.
build_desktop() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRIMO_WEB_SITE="$web_dir/site"
  cmake --build "$build_dir" -j "$jobs" ${1:+--target "$@"}
}

# Runs a command as root: directly when we are, through sudo otherwise.
as_root() {
  if [ "${as_root[0]:-}" = false ]; then
    echo "setup: '$*' needs root; run this script as root or install sudo." >&2
    exit 1
  fi
  "${as_root[@]}" "$@"
}

case "$mode" in
  run)
    build_desktop tirimo
    exec "$build_dir/tirimo" "${@:2}" ;;
  build)
    build_desktop ;;
  test)
    build_web
    build_desktop
    # The browser tests must find the edition just built: a skip would be a failure here.
    cd "$build_dir" && TIRIMO_WEB_REQUIRED=1 exec ctest --output-on-failure -j "$jobs" ;;
  install)
    build_desktop
    as_root cmake --install "$build_dir" --prefix "${2:-/usr/local}"
    # The install's list of files lands in the build folder: keep it the user's, or the next
    # build or package step there cannot write it.
    if [ "$(id -u)" -ne 0 ] && [ -e "$build_dir/install_manifest.txt" ]; then
      as_root chown "$(id -u):$(id -g)" "$build_dir/install_manifest.txt"
    fi ;;
  package)
    build_desktop
    (cd "$build_dir" && cpack -G DEB)
    deb=$(ls -t "$build_dir"/tirimo_*.deb | head -n 1)
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y "$deb" ;;
  web)
    build_web
    echo "setup: the web edition, for any static web server:"
    echo "$web_dir/site" ;;
  serve-web)
    build_web
    port="${2:-8080}"
    echo "setup: serving the web edition on http://127.0.0.1:$port/ (Ctrl-C stops it)"
    exec python3 tools/serve_web.py --port "$port" "$web_dir/site" ;;
  asan)
    cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRIMO_SANITIZE=address,undefined \
      -DTIRIMO_BUILD_BENCH=OFF -DTIRIMO_WEB_SITE="$web_dir/site"
    cmake --build "$asan_dir" -j "$jobs"
    echo "setup: the sanitizer build is in $asan_dir (see the README's Testing section to run it)" ;;
  fuzz)
    cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRIMO_BUILD_FUZZERS=ON \
      -DTIRIMO_SANITIZE=fuzzer-no-link,address,undefined -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTIRIMO_BUILD_BENCH=OFF
    fuzzers=()
    for f in tests/fuzz/*.cpp; do fuzzers+=("fuzz_$(basename "$f" .cpp)"); done
    cmake --build "$fuzz_dir" -j "$jobs" --target "${fuzzers[@]}"
    echo "setup: the fuzz targets are in $fuzz_dir/tests (fuzz_*)" ;;
esac
