#!/usr/bin/env bash
# Installs the Debian packages that building, the tools and every test
# configuration need. Only missing packages are installed; when all of them
# are there the script does nothing and prints nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  googletest libgtest-dev libbenchmark-dev libfast-float-dev nlohmann-json3-dev
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user
  clang libclang-rt-14-dev
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  chromium fonts-noto-cjk
  python3-numpy python3-pandas python3-dask python3-distributed python3-venv python3-pip python3-setuptools
  python3-tqdm
  time
)
# Node.js and npm from Debian, unless a node is already on PATH (a newer one
# from elsewhere brings its own npm, which Debian's npm would conflict with).
command -v node >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >&2
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
