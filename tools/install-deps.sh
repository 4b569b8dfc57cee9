#!/bin/sh
# Installs the Debian packages that building, testing and running Mulkevan need.
# Installs only what is missing; quiet and quick when everything is there.
set -eu

packages="
build-essential cmake ninja-build pkg-config python3
libode-dev
libsdl1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
libguichan-dev libguichan-sdl-0.8.1-1v5 libguichan-opengl-0.8.1-1v5
liblua5.1-0-dev libcurl4-openssl-dev libutfcpp-dev liblodepng-dev
libglew-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri
libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev
xvfb xauth x11-utils imagemagick fonts-dejavu-core desktop-file-utils
openssl
xxd
xdotool
tesseract-ocr
povray
glslang-tools
"

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "install-deps: missing packages:$missing (run as root or install sudo)" >&2
    exit 1
fi

echo "install-deps: installing$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
