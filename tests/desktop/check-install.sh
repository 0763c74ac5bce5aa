#!/usr/bin/env bash
# Installs the build tree into a scratch DESTDIR and checks the desktop integration as a desktop
# would use it: the menu entry, the software-centre description, the drawing file type, the icons,
# and the thumbnailer line run as a file manager runs it.
#   check-install.sh BUILD_DIR SAMPLE_DRAWING
set -euo pipefail
build=$1
sample=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
share="$scratch/root/usr/share"
fail() { echo "check-install: $*" >&2; exit 1; }

for f in bin/kivrano bin/kivrano-cli lib/kivrano/kivrano-cli-qt share/kivrano/spelers/DV10.PNG share/kivrano/Nederlands.ver share/applications/org.kivrano.Kivrano.desktop \
         share/mime/packages/kivrano.xml share/thumbnailers/kivrano.thumbnailer \
         share/metainfo/org.kivrano.Kivrano.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.kivrano.Kivrano.svg \
         share/icons/hicolor/48x48/apps/org.kivrano.Kivrano.png \
         share/icons/hicolor/256x256/apps/org.kivrano.Kivrano.png \
         share/icons/hicolor/scalable/mimetypes/application-x-kivrano-drawing.svg \
         share/icons/hicolor/128x128/mimetypes/application-x-kivrano-drawing.png; do
  [ -s "$scratch/root/usr/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$share/applications/org.kivrano.Kivrano.desktop"
appstreamcli validate --no-net --explain "$share/metainfo/org.kivrano.Kivrano.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$share/metainfo/org.kivrano.Kivrano.metainfo.xml"

# The file type, in a private data folder: by name and, for a drawing renamed, by its magic bytes.
export XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share"
update-mime-database "$share/mime"
cp "$sample" "$scratch/drill.hsf"
cp "$sample" "$scratch/drill-without-extension"
for f in drill.hsf drill-without-extension; do
  type=$(xdg-mime query filetype "$scratch/$f")
  [ "$type" = application/x-kivrano-drawing ] || fail "$f is taken for $type"
done

# The thumbnailer line, with %i, %o and %s filled in as a file manager fills them.
exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/kivrano.thumbnailer")
exec_line=${exec_line//%i/$scratch/drill.hsf}
exec_line=${exec_line//%o/$scratch/thumb.png}
exec_line=${exec_line//%s/256}
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/root/usr/bin:$PATH" $exec_line >/dev/null
[ "$(head -c 8 "$scratch/thumb.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the thumbnail is no PNG"
if [ -n "${KIVRANO_PICTURES:-}" ]; then cp "$scratch/thumb.png" "$KIVRANO_PICTURES/thumbnailer.png"; fi
echo "check-install: all desktop files in place and valid"
