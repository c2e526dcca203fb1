#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds and tests with. Does nothing when they are all
# present. Runs apt-get as root, through sudo for a user who has it, and otherwise says what to run.
#   scripts/deps.sh          what building, playing and testing need
#   scripts/deps.sh fuzz     also clang, for the fuzz targets
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev
  libgl-dev libopengl-dev libegl-dev libgles-dev mesa-utils libgl1-mesa-dri libegl-mesa0
  libbullet-dev libimgui-dev libstb-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdg-utils
)
# clang with its libFuzzer runtime (libclang-rt-14-dev) and the C++ runtime it links against.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

for want in "$@"; do
  case "$want" in
    fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    *) echo "deps.sh: unknown set '$want' (known: fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

how_to() {
  echo "deps.sh: these Debian packages are missing: ${missing[*]}" >&2
  echo "deps.sh: as root (su -), run:" >&2
  echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  echo "deps.sh: then run the same command again." >&2
}

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps.sh: you are not root and sudo is not installed, so packages cannot be installed from here." >&2
    how_to
    exit 1
  fi
  SUDO=(sudo)
fi

echo "deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -qq || \
   ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "deps.sh: apt-get failed (see above)." >&2
  how_to
  exit 1
fi
