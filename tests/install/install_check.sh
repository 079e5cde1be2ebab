#!/bin/sh
# Checks the installed game: the staged install tree, the installed program played from another
# folder, its asset-folder lookup, the desktop entry, the AppStream metadata and the Debian
# package. Each check is one CTest test; `stage` makes the tree the others read.
#
#   install_check.sh stage    BUILD_DIR ROOT           DESTDIR=ROOT cmake --install, prefix /usr
#   install_check.sh play     ROOT SCRIPT              the installed program plays SCRIPT headless
#   install_check.sh lookup   ROOT                     --assets and the installed-folder lookup
#   install_check.sh desktop  ROOT                     desktop-file-validate on the menu entry
#   install_check.sh metainfo ROOT                     appstreamcli validate --no-net
#   install_check.sh package  BUILD_DIR OUT            cpack -G DEB into OUT, then dpkg-deb
#
# A check whose tool is missing exits 77 (skipped) and says which package brings it.
set -u
mode="${1:?usage: install_check.sh stage|play|lookup|desktop|metainfo|package ...}"
shift
app_id=io.github.tirimo.Tirimo
icon_sizes="48 64 96 128 256 512"

fail() { echo "$mode: $*"; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || { echo "$mode: skipped, $1 is missing (Debian package $2)"; exit 77; }; }

# Every file the install must hold, relative to the prefix.
installed_files() {
    echo bin/tirimo
    echo share/tirimo/assets/fonts/Felt.ttf
    echo share/tirimo/assets/Title.png
    echo share/tirimo/assets/phase_2_front_view.json
    echo "share/tirimo/assets/04_The Tirimo.mp3"
    echo share/applications/$app_id.desktop
    echo share/icons/hicolor/scalable/apps/$app_id.svg
    for n in $icon_sizes; do echo share/icons/hicolor/${n}x$n/apps/$app_id.png; done
    echo share/metainfo/$app_id.metainfo.xml
    echo share/doc/tirimo/LICENSE
    echo share/doc/tirimo/Felt.LICENSE.txt
}

# The scene classes of a trace, one a line, in order.
scenes() { grep '"ev":"scene"' "$1" | sed 's/.*"class":"\([^"]*\)".*/\1/'; }

# Asset faults are logged with these words by the texture cache, the file lookup, the audio
# engine and the skeleton and particle loaders.
asset_faults() { grep '"ev":"log"' "$1" | grep -i -E 'missing|unknown animation|no animation|cannot decode|unreadable|refusing'; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tirimo-install-$mode.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

case "$mode" in
stage)
    build="$1" root="$2"
    rm -rf "$root"
    DESTDIR="$root" cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1 ||
        { tail -n 20 "$work/install.log"; fail "cmake --install failed"; }
    installed_files | while IFS= read -r f; do
        [ -s "$root/usr/$f" ] || { echo "$mode: not installed: $f"; exit 1; }
    done || exit 1
    [ -x "$root/usr/bin/tirimo" ] || fail "bin/tirimo is not executable"
    [ ! -e "$root/usr/share/tirimo/assets/INVENTORY.md" ] || fail "the asset inventory was installed"
    echo "$mode: $(find "$root" -type f | wc -l) files under $root/usr"
    ;;

play)
    root="$1" script="$2"
    # From a folder that has nothing of the game in it, with no --assets.
    cd "$work" || exit 1
    "$root/usr/bin/tirimo" --headless --script "$script" --trace trace.jsonl --data-dir data > out.log 2>&1
    status=$?
    [ "$status" -eq 0 ] || { tail -n 20 out.log; fail "the installed program exited with status $status"; }
    got=$(scenes trace.jsonl | tr '\n' ' ')
    want="Zud_Main_Screen Level_Screen Tirimo_Phase_1 Level_Screen "
    [ "$got" = "$want" ] || fail "scenes were '$got', not '$want'"
    faults=$(asset_faults trace.jsonl)
    [ -z "$faults" ] || { echo "$faults" | head -n 20; fail "asset faults in the installed run"; }
    # The level's parts were drawn from the installed pictures: the dump names them.
    grep '"ev":"dump"' trace.jsonl | grep -q 'zud_phase_1_' || fail "no level 1 part in the scene dump"
    grep '"ev":"music"' trace.jsonl | grep '"op":"play"' | grep -q '"file":"ZUD_MainScreen.mp3"' ||
        fail "the title music did not start"
    echo "$mode: $got($(wc -l < trace.jsonl) trace events)"
    ;;

lookup)
    root="$1"
    bin="$root/usr/bin/tirimo"
    script="$work/short.txt"
    printf 'wait 0.5\ndump\n' > "$script"
    : > "$work/a-file"
    mkdir -p "$work/empty" "$work/moved/bin"
    cp "$bin" "$work/moved/bin/tirimo"            # a prefix with no share/tirimo/assets
    ln -s "$bin" "$work/tirimo-link"               # started through a link elsewhere
    cd "$work" || exit 1
    # name | program | --assets (or -) | exit status | stderr must say (or -)
    while IFS='|' read -r name program assets want_status want_text; do
        set -- --headless --script "$script" --trace "$name.jsonl" --data-dir "data-$name"
        [ "$assets" = - ] || set -- "$@" --assets "$assets"
        "$program" "$@" > "$name.out" 2> "$name.err"
        status=$?
        [ "$status" -eq "$want_status" ] || { cat "$name.err"; fail "$name: status $status, not $want_status"; }
        if [ "$want_text" != - ]; then
            [ "$(grep -c '^tirimo:' "$name.err")" -eq 1 ] || { cat "$name.err"; fail "$name: not one error line"; }
            grep -q -e "$want_text" "$name.err" || { cat "$name.err"; fail "$name: the error does not say '$want_text'"; }
            [ ! -e "$name.jsonl" ] || fail "$name: the game started although it had no assets"
        fi
    done <<TABLE
installed|$bin|-|0|-
through_a_link|$work/tirimo-link|-|0|-
given_folder_first|$bin|$work/empty|0|-
given_missing|$bin|$work/not-there|2|--assets .*not-there: no such folder
given_a_file|$bin|$work/a-file|2|--assets .*a-file: not a folder
given_empty|$bin||2|--assets needs a folder
no_folder_anywhere|$work/moved/bin/tirimo|-|2|no asset folder: looked in .*moved/share/tirimo/assets
TABLE
    # --assets wins over the installed folder: the empty one leaves the title without pictures.
    asset_faults given_folder_first.jsonl | grep -q 'zud_main_screen_BG1.png' ||
        fail "given_folder_first: the installed assets were read instead of --assets"
    [ -z "$(asset_faults installed.jsonl)" ] || fail "installed: asset faults"
    [ -z "$(asset_faults through_a_link.jsonl)" ] || fail "through_a_link: asset faults"
    echo "$mode: every case as expected"
    ;;

desktop)
    root="$1"
    need desktop-file-validate desktop-file-utils
    entry="$root/usr/share/applications/$app_id.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
    grep -qx 'Exec=tirimo' "$entry" || fail "Exec does not start the installed program"
    grep -qx "Icon=$app_id" "$entry" || fail "Icon is not $app_id"
    grep -qx 'Categories=Game;KidsGame;' "$entry" || fail "Categories are not Game and KidsGame"
    grep -q '^Keywords=.*bus;' "$entry" || fail "no keywords"
    echo "$mode: $entry is valid"
    ;;

metainfo)
    root="$1"
    need appstreamcli appstream
    meta="$root/usr/share/metainfo/$app_id.metainfo.xml"
    appstreamcli validate --no-net --explain "$meta" || fail "appstreamcli refused $meta"
    grep -q "<id>$app_id</id>" "$meta" || fail "the component id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$meta" ||
        fail "the launchable is not the installed desktop entry"
    grep -q '<image>.*/docs/screenshot.jpg</image>' "$meta" || fail "no screenshot"
    for attr in money-advertising social-info; do
        grep -q "<content_attribute id=\"$attr\">none</content_attribute>" "$meta" ||
            fail "the content rating does not say $attr none"
    done
    echo "$mode: $meta is valid"
    ;;

package)
    build="$1" out="$2"
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    rm -rf "$out"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$work/cpack.log" 2>&1 ||
        { tail -n 20 "$work/cpack.log"; fail "cpack -G DEB failed"; }
    deb=$(ls "$out"/tirimo_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "no tirimo_*.deb in $out"
    dpkg-deb --info "$deb" > "$work/info" || fail "dpkg-deb --info failed"
    dpkg-deb --contents "$deb" > "$work/contents" || fail "dpkg-deb --contents failed"
    grep -q '^ Package: tirimo$' "$work/info" || fail "the package is not called tirimo"
    grep -q '^ Section: games$' "$work/info" || fail "the package is not in games"
    depends=$(sed -n 's/^ Depends: //p' "$work/info")
    for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 \
               libgles2 libegl1 libgl1-mesa-dri libpugixml1v5 libstdc++6; do
        echo "$depends" | tr ',' '\n' | grep -q "^ *$lib\( \|$\)" || fail "Depends lacks $lib: $depends"
    done
    # Every dependency is a package this Debian knows.
    for p in $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g'); do
        dpkg-query -W "$p" >/dev/null 2>&1 || apt-cache show "$p" >/dev/null 2>&1 ||
            fail "Depends names $p, which is no Debian package"
    done
    installed_files | while IFS= read -r f; do
        grep -q " \./usr/$f\$" "$work/contents" || { echo "$mode: not in the package: /usr/$f"; exit 1; }
    done || exit 1
    echo "$mode: $(basename "$deb"), Depends: $depends"
    ;;

*)
    echo "install_check.sh: unknown check '$mode'" >&2; exit 2 ;;
esac
