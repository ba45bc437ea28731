#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with, in one place,
# so later work never has to touch set-up. Safe to run again: apt-get skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libjpeg-dev libpng-dev zlib1g-dev libminizip-dev
  libtinyxml2-dev rapidjson-dev libfmt-dev libmimalloc-dev libflatbuffers-dev flatbuffers-compiler libxxhash-dev
  libtinyobjloader-dev libjsoncpp-dev libsquish-dev libsdl2-dev libx11-dev
  libgles-dev libgles1 libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev libmpg123-dev
  libmp3lame-dev
  # The game program links the 3D engine's library from its archive, whose members name these.
  libbz2-dev libxxf86vm-dev libxext-dev libgl-dev
  # The one HTTPS transport of the server commands (OpenSSL flavour: TLS verified by the system store).
  libcurl4-openssl-dev
  xvfb xauth ccache clang lld
  # clang's sanitizer and libFuzzer runtimes (the sanitizer tests and ./fuzz.sh build with clang).
  libclang-rt-14-dev
  unicode-data fonts-dejavu-core libicu-dev libharfbuzz-dev fonts-thai-tlwg
  fonts-wqy-microhei
  # The network library's tests and benchmark compare with Debian's openssl command, Python's
  # http.server and curl (peers started by the tests, never linked).
  openssl ca-certificates python3 curl
  # The offline check traces the window's calls to the network.
  strace
  # The network library's forward-secret key exchange (X25519, P-256) runs on libcrypto.
  libssl-dev
  # The web view's engine, loaded at run time (the game plays without it).
  libwebkit2gtk-4.1-0
  # Local notes reach the desktop over the session message bus; the tests start a bus of their own.
  libdbus-1-dev dbus-daemon
  # The platform SDK's persistence seals its saves with the cipher library the message bus
  # library already links.
  libgcrypt20-dev
)

# The 3D engine's adapter layer is written against this exact release of the package.
PINNED=(
  "libirrlicht1.8=1.8.5+ds2-1"
  "libirrlicht-dev=1.8.5+ds2-1"
)

# One query for every package: a query each took a second and a half of every run of the test
# command, where everything is installed.
declare -A version status
while IFS=$'\t' read -r name have state; do
  version[$name]=$have
  status[$name]=$state
done < <(dpkg-query -W -f='${Package}\t${Version}\t${Status}\n' "${PINNED[@]%%=*}" "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for pin in "${PINNED[@]}"; do
  name="${pin%%=*}"
  want="${pin#*=}"
  [ "${version[$name]:-}" = "$want" ] || missing+=("$pin")
done
for p in "${PACKAGES[@]}"; do
  [ "${status[$p]:-}" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
