#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: a
# package already present is not asked for again, and apt is skipped entirely
# when nothing is missing.
set -euo pipefail

need_root() {
    if [ "$(id -u)" != 0 ]; then
        echo "error: missing packages ($*) and not running as root; install them or rerun as root" >&2
        exit 1
    fi
}

# Packages for the native engine build and its tests.
NATIVE_PKGS=(cmake g++ make python3 libgtest-dev libgmock-dev libbenchmark-dev)
# Packages for both Windows builds (32-bit and 64-bit), Wine's loaders for
# each (Debian's wine is satisfied by the 32-bit one alone), the display and
# the sound server.
WINDOWS_PKGS=(g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev mingw-w64-tools
              wine wine32:i386 wine64 xvfb xdotool
              x11-utils imagemagick locales fonts-ipafont-gothic vorbis-tools sox
              pulseaudio libpulse0:i386 libpulse0 dpkg-dev xauth
              libgl1:i386 libgl1-mesa-dri:i386 libgl1 libgl1-mesa-dri x11-apps)
# Packages for the game data generators (meshes, textures, kanji and Latin faces).
DATA_PKGS=(python3-numpy python3-pil fonts-ipafont-mincho fonts-ipafont-gothic fonts-dejavu-core)

missing_pkgs() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}

ensure_i386() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        need_root i386-architecture
        dpkg --add-architecture i386
        APT_UPDATED=0
    fi
}

ensure_deb_src() {
    # apt-get source needs deb-src entries for the configured suite.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        need_root deb-src
        local suite
        suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        [ -n "$suite" ] || { echo "error: no release name in /etc/os-release" >&2; return 1; }
        cat > /etc/apt/sources.list.d/kalvendo-src.sources <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
        APT_UPDATED=0
    fi
}

APT_UPDATED=${APT_UPDATED:-0}
apt_install() {
    local missing
    missing=$(missing_pkgs "$@")
    [ -z "$missing" ] && return 0
    # shellcheck disable=SC2086
    need_root $missing
    if [ "$APT_UPDATED" != 1 ]; then
        apt-get update -qq
        APT_UPDATED=1
    fi
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
    missing=$(missing_pkgs "$@")
    if [ -n "$missing" ]; then
        echo "error: could not install: $missing" >&2
        exit 1
    fi
}

ensure_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
        need_root ja_JP-locale
        sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    fi
}

deps_native() {
    apt_install "${NATIVE_PKGS[@]}"
}

deps_windows() {
    ensure_i386
    ensure_deb_src
    # deb-src lists need an update even when every package is present.
    if ! compgen -G "/var/lib/apt/lists/*_source_Sources*" >/dev/null; then
        need_root apt-update
        apt-get update -qq
        APT_UPDATED=1
    fi
    apt_install "${WINDOWS_PKGS[@]}" "${DATA_PKGS[@]}"
    ensure_locale
}
