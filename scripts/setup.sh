#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building, testing and running.
set -euo pipefail
# liblhasa-dev reads the stand-ins' LZH archives; clang and its runtime build the fuzzers;
# dosbox runs real DOS programs; nasm assembles KFSHELL.COM (kofracom's shell loop inside
# DOSBox), the EXE packers' stub and the tests' DOS programs; bcc and bin86 build the
# self-extractors; man-db renders the manual pages; dpkg-dev, file and desktop-file-utils make
# and check the Debian package; Qt 6 draws the window frontend, whose tests run on a virtual X
# server (xvfb, xauth) driven by xdotool.
packages=(build-essential cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev zlib1g-dev liblhasa-dev libdeflate-dev tmux zip unzip arj lhasa
          clang-format clang libclang-rt-dev man-db dpkg-dev file desktop-file-utils dosbox nasm
          bcc bin86 qt6-base-dev xvfb xauth xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
