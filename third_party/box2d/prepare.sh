#!/bin/sh
# Fetches Box2D 2.4.1 from Debian's source package and applies our patches.
# Usage: prepare.sh DEST   ->  DEST/box2d-2.4.1 holds the patched tree.
# The system's apt configuration is left alone: the source index lives in DEST/apt.
# Re-running is cheap: the tarball is kept, and the tree is only re-made when a patch changes.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
DEST=$(mkdir -p "$1" && cd "$1" && pwd)
TREE="$DEST/box2d-2.4.1"
TARBALL="$DEST/box2d_2.4.1.orig.tar.gz"

stamp=$(cat "$HERE/prepare.sh" "$HERE"/*.patch 2>/dev/null | sha256sum | cut -d' ' -f1)
if [ -f "$TREE/.kelp-stamp" ] && [ "$(cat "$TREE/.kelp-stamp")" = "$stamp" ]; then
    exit 0
fi

if [ ! -f "$TARBALL" ]; then
    APTDIR="$DEST/apt"
    mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial"
    cat > "$APTDIR/debian-src.sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    APTOPTS="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$APTDIR -o Dir::State::Lists=$APTDIR/lists -o Dir::Cache=$APTDIR/cache -o APT::Sandbox::User=root"
    # shellcheck disable=SC2086
    apt-get $APTOPTS -qq update
    (cd "$DEST" && apt-get $APTOPTS -qq source --download-only box2d=2.4.1-3)
    rm -f "$DEST"/box2d_2.4.1-3.dsc "$DEST"/box2d_2.4.1-3.debian.tar.xz
fi

rm -rf "$TREE" "$DEST/unpack"
mkdir -p "$DEST/unpack"
tar xzf "$TARBALL" -C "$DEST/unpack"
for p in "$HERE"/*.patch; do
    [ -e "$p" ] || continue
    patch -s -d "$DEST/unpack/box2d-2.4.1" -p1 --no-backup-if-mismatch < "$p"
done
mv "$DEST/unpack/box2d-2.4.1" "$TREE"
rmdir "$DEST/unpack"
echo "$stamp" > "$TREE/.kelp-stamp"
