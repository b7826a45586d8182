#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the build, the program and the tests use,
# but only those still missing, so that a second run costs a dpkg query and nothing more.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # Qt 6 Widgets, its tests and the PDF viewer
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev libgl-dev libxkbcommon-dev libfontconfig-dev
  # tests
  libgtest-dev libgmock-dev
  # audio engine
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libsoundtouch-dev soundstretch portaudio19-dev libfluidsynth-dev timgm6mb-soundfont
  # BPM detection: the Queen Mary DSP library's beat tracker; aubio's `aubio tempo` is the
  # yardstick bpm_bench measures it against
  libqm-dsp-dev aubio-tools
  # BPM tests and bench: music rendered with a second SoundFont, a caller's spoken patter,
  # and bpm-tools' `bpm` as bpm_bench's second yardstick
  fluid-soundfont-gm espeak-ng bpm-tools
  # ALSA with its file and null devices: the test of the real output path plays into them
  libasound2 libasound2-data
  # test fixtures: generated WAV, MP3 and OGG files
  sox libsox-fmt-all lame
  # FTP downloads and their loopback test server
  libcurl4-openssl-dev python3-pyftpdlib
  # running under a virtual X server; opening documents in their own application
  xvfb xauth xdg-utils
  # the user's desktop folder for the desktop shortcut
  xdg-user-dirs
  # Word and Excel cue sheets: LibreOffice with its windows (not the -nogui builds, which
  # cannot open a document for editing), and the fonts Word documents are laid out in;
  # Writer also makes the shipped guide ReadMeFirst.doc at build time
  libreoffice-writer libreoffice-calc fonts-liberation2
  # the desktops' usual default fonts: the windows' captions are tested under each of them
  fonts-dejavu-core fonts-noto-core fonts-liberation fonts-cantarell
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
