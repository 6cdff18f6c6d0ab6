#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zebrine need,
# on Debian 12 (bookworm) or Debian 13 (trixie).
set -euo pipefail
. /etc/os-release
case ${VERSION_CODENAME:-} in
bookworm)
  # Debian 12 also makes the Debian 13 root that the tests run in.
  release_pkgs=(libclang-rt-14-dev kded5 debootstrap)
  ;;
*)
  # Plasma 6's tray watcher is a module of kded6; its Qt platform plugin needs
  # xcb-cursor, which Debian only recommends.
  # libheif reads and writes HEIC through plug-ins of their own here, and reads
  # AVIF (heif-convert, which the AVIF tests compare with) through dav1d.
  release_pkgs=(libclang-rt-dev kded6 libxcb-cursor0 libheif-plugin-libde265 libheif-plugin-x265
    libheif-plugin-dav1d)
  ;;
esac
pkgs=("${release_pkgs[@]}" cmake ninja-build g++ clang clang-format pkg-config
      qt6-base-dev qt6-image-formats-plugins libgl-dev
      libx11-dev libxext-dev libxrandr-dev libxinerama-dev libcanberra-dev libcanberra-pulse
      libgtest-dev libgmock-dev mold
      pulseaudio pulseaudio-utils sox
      xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
      trayer xdotool x11-apps x11-utils imagemagick fonts-ipafont-gothic
      hyperfine feh xwallpaper hsetroot libjpeg-dev libspng-dev zlib1g-dev xrestop libjpeg-turbo-progs
      libwebp-dev libavif-dev libheif-dev libjxl-dev webp libavif-bin libheif-examples libjxl-tools
      dbus-daemon libglib2.0-bin openbox xfdesktop4 xfconf xfwm4 caja pcmanfm pcmanfm-qt
      xdg-desktop-portal xdg-desktop-portal-gtk
      gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common mate-screensaver-common
      plasma-desktop plasma-workspace kwin-x11 cinnamon-settings-daemon python3-gi
      sway swaybg swaylock grim qt6-wayland xwayland gnome-shell xfce4-session
      tzdata libnova-dev faketime desktop-file-utils appstream dpkg-dev file
      xdg-utils shared-mime-info libfile-mimeinfo-perl man-db)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
