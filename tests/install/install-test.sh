#!/usr/bin/env bash
# A user's install from the build folder, end to end:
#   - cmake --install into a temporary prefix puts the program, its help and
#     Readme.txt in <prefix>/lib/zebrine/, a link in <prefix>/bin, and the desktop
#     entry, icons, metadata, .zeb file type, manual page, copyright and changelog
#     in <prefix>/share; the entry and the metadata validate; the desktop knows a
#     .zeb file by its name and by its first line, and opens it with Zebrine;
#   - the installed program, started through the link on a private X server, opens
#     its own Readme.txt in a stand-in editor and its help on the contents page;
#   - cpack builds a Debian package holding the same files, with dependencies.
#   install-test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
limit=${ZEB_INSTALL_WAIT:-20} # seconds for a window or a file to appear

fail() {
  echo "FAIL: $*"
  exit 1
}
for t in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli Xvfb xdotool \
  xdg-mime mimetype update-mime-database update-desktop-database; do
  command -v "$t" >/dev/null || fail "$t is not installed (scripts/deps.sh installs it)"
done

run=$(mktemp -d /tmp/zebrine-install.XXXXXX)
xvfb=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$run"
}
trap cleanup EXIT

# Polls a command until it succeeds or the limit passes.
wait_for() {
  local i
  for ((i = 0; i < limit * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

echo "== cmake --install into $run/prefix"
prefix=$run/prefix
cmake --install "$build" --prefix "$prefix" >"$run/install.log" 2>&1 || {
  cat "$run/install.log"
  fail "cmake --install failed"
}
app=$prefix/lib/zebrine
[ -L "$prefix/bin/zebrine" ] || fail "no link $prefix/bin/zebrine"
[ "$(readlink -f "$prefix/bin/zebrine")" = "$(readlink -f "$app/zebrine")" ] ||
  fail "bin/zebrine does not lead to lib/zebrine/zebrine"
for f in "$app/zebrine" "$app/Readme.txt" "$app/help/index.html" "$app/help/usinghelp.html" \
  "$prefix/share/applications/zebrine.desktop" \
  "$prefix/share/metainfo/io.github.zebrine.Zebrine.metainfo.xml" \
  "$prefix/share/mime/packages/zebrine.xml" "$prefix/share/man/man1/zebrine.1.gz" \
  "$prefix/share/doc/zebrine/copyright" "$prefix/share/doc/zebrine/changelog.gz"; do
  [ -f "$f" ] || fail "not installed: $f"
done
mime_icons=()
while IFS= read -r f; do mime_icons+=("${f#"$source/data/icons/"}"); done \
  < <(find "$source/data/icons/hicolor" -type f -name 'application-x-zebrine.*')
[ ${#mime_icons[@]} -gt 0 ] || fail "no icon for .zeb files under data/icons/hicolor"
for f in "${mime_icons[@]}"; do
  [ -f "$prefix/share/icons/$f" ] || fail "icon not installed: $f"
done
man -l "$prefix/share/man/man1/zebrine.1.gz" 2>/dev/null | grep -q -- '--version' ||
  fail "the manual page does not read"
# Each file and folder under ~ that the README's table names is an entry of
# the manual's FILES, the data folder too.
man_files=$(zcat "$prefix/share/man/man1/zebrine.1.gz" | sed -n '/^\.SH FILES/,/^\.SH /p')
kept=$(sed -n '/^## Where Zebrine keeps its files/,/^## /p' "$source/README.md" |
  grep -o '`~/[^`]*`' | tr -d '`')
[ "$(wc -l <<<"$kept")" -ge 4 ] || fail "the README's table names too few files: $kept"
while IFS= read -r f; do
  grep -qxF -- ".I $f" <<<"$man_files" || fail "the manual page's FILES has no entry $f"
done <<<"$kept"
first=$(zcat "$prefix/share/doc/zebrine/changelog.gz" 2>/dev/null | sed -n 1p)
[[ $first == "zebrine (1.5) "* ]] ||
  fail "the changelog does not read, or does not start at version 1.5"
grep -q '^Files: \*$' "$prefix/share/doc/zebrine/copyright" ||
  fail "the copyright file does not cover every file"

icons=()
if [ -d "$source/data/icons/hicolor" ]; then
  while IFS= read -r f; do icons+=("${f#"$source/data/icons/"}"); done \
    < <(find "$source/data/icons/hicolor" -type f -name 'zebrine.*')
  [ ${#icons[@]} -gt 0 ] || fail "no zebrine icon under data/icons/hicolor"
  for f in "${icons[@]}"; do
    [ -f "$prefix/share/icons/$f" ] || fail "icon not installed: $f"
  done
else
  echo "note: the source tree holds no icon yet (data/icons/hicolor)"
fi
desktop-file-validate "$prefix/share/applications/zebrine.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.zebrine.Zebrine.metainfo.xml" ||
  fail "AppStream metadata"

echo "== the desktop knows a .zeb file"
# Only the prefix and the system's own types: what a desktop reading that prefix sees.
[ -f "$prefix/share/mime/mime.cache" ] || fail "the install did not update the MIME database"
query=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID
  HOME="$run/mime-home" XDG_CONFIG_HOME="$run/mime-home/.config" XDG_DATA_HOME="$run/mime-home/.local"
  XDG_DATA_DIRS="$prefix/share:/usr/share" xdg-mime query)
mkdir -p "$run/mime-home" "$run/files"
cp "$source/tests/data/zeb-sample.zeb" "$run/files/evening.zeb"
cp "$source/tests/data/zeb-sample.zeb" "$run/files/evening-settings"
cp "$source/tests/data/zeb-utf8-bom.zeb" "$run/files/unicode-settings"
printf 'not a configuration\r\n' >"$run/files/notes"
for f in evening.zeb evening-settings unicode-settings; do
  type=$("${query[@]}" filetype "$run/files/$f")
  [ "$type" = application/x-zebrine ] || fail "$f is $type, not application/x-zebrine"
done
type=$("${query[@]}" filetype "$run/files/notes")
[ "$type" != application/x-zebrine ] || fail "any text file counts as a .zeb file"
default=$("${query[@]}" default application/x-zebrine)
[ "$default" = zebrine.desktop ] || fail "a .zeb file opens with '$default', not zebrine.desktop"

echo "== the installed program finds its Readme.txt and help"
export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
  XDG_CACHE_HOME=$run/home/.cache XDG_RUNTIME_DIR=$run/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DESKTOP_SESSION XDG_CURRENT_DESKTOP PULSE_SERVER
export QT_QPA_PLATFORM=xcb
# The first editor the program looks for, recording the arguments it was given.
mkdir -p "$run/tools"
cat >"$run/tools/gnome-text-editor" <<STUB
#!/bin/sh
printf '%s\n' "\$#" "\$@" > "$run/editor.part" && mv "$run/editor.part" "$run/editor"
STUB
chmod +x "$run/tools/gnome-text-editor"
export PATH="$run/tools:$PATH"

Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$run/display" 2>/dev/null &
xvfb=$!
wait_for test -s "$run/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$run/display")"

"$prefix/bin/zebrine" >"$run/program.log" 2>&1 &
program_pid=$!
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
has_window() { [ -n "$(find_window "$1")" ]; }
wait_for has_window '^Zebrine Version1\.5$' || fail "the main window did not show ($(xdotool search --name . getwindowname %@ 2>/dev/null | tr "\n" "|"); $(head -c 300 "$run/program.log"))"
main=$(find_window '^Zebrine Version1\.5$')
# Menus by their keys: ﾍﾙﾌﾟ(&H), then Readme.txtを表示(&T) or 目次(&C).
menu_key() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
  xdotool key alt+h
  sleep 0.5
  xdotool key "$1"
}
# Keys can be lost while a loaded machine is still mapping the window: try again.
limit_saved=$limit
limit=5
for _ in 1 2 3; do
  menu_key t
  wait_for test -f "$run/editor" && break
done
test -f "$run/editor" || fail "the editor was not started for Readme.txt"
expected=$(printf '1\n%s\n' "$(readlink -f "$app")/Readme.txt")
[ "$(cat "$run/editor")" = "$expected" ] ||
  fail "the editor got $(tr '\n' ' ' <"$run/editor"), not $expected"
for _ in 1 2 3; do
  menu_key c
  wait_for has_window '^目次 - Zebrine ヘルプ$' && break
done
limit=$limit_saved
has_window '^目次 - Zebrine ヘルプ$' ||
  fail "the help window did not open on its contents page ($(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
# A logout ends the program, and its help window with it.
kill -TERM "$program_pid"
wait_for bash -c "! kill -0 $program_pid" || fail "the program did not end on SIGTERM"
program_pid=

echo "== cpack -G DEB"
(cd "$run" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$run/package") \
  >"$run/cpack.log" 2>&1 || {
  cat "$run/cpack.log"
  fail "cpack failed"
}
deb=$(ls "$run"/package/zebrine_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package built"
dpkg-deb -c "$deb" >"$run/contents"
for f in ./usr/lib/zebrine/zebrine ./usr/bin/zebrine ./usr/lib/zebrine/Readme.txt \
  ./usr/lib/zebrine/help/index.html ./usr/share/applications/zebrine.desktop \
  ./usr/share/metainfo/io.github.zebrine.Zebrine.metainfo.xml ./usr/share/mime/packages/zebrine.xml \
  ./usr/share/man/man1/zebrine.1.gz ./usr/share/doc/zebrine/copyright \
  ./usr/share/doc/zebrine/changelog.gz; do
  grep -q " $f\( \|$\)" "$run/contents" || fail "the package lacks $f"
done
for f in "${icons[@]}" "${mime_icons[@]}"; do
  grep -q " ./usr/share/icons/$f\$" "$run/contents" || fail "the package lacks the icon $f"
done
# The databases are the triggers' to build where the package is installed.
! grep -Eq ' ./usr/share/(mime/mime\.cache|mime/application|applications/mimeinfo\.cache)' \
  "$run/contents" || fail "the package carries a generated MIME or desktop database"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libcanberra0 fonts-ipafont-gothic qt6-wayland libwebp7 libavif libheif1 \
    libjxl0; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
echo "package: $(basename "$deb"), $(wc -l <"$run/contents") entries"
echo "depends: $depends"
echo "PASS"
