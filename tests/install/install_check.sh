#!/bin/sh
# Checks the installed game: the staged install tree, the installed program played from another
# folder, its asset-folder lookup, the desktop entry, the AppStream metadata, the manual page,
# the copyright file and the Debian package. Each check is one CTest test; `stage` makes the tree
# the others read, `package` the package `lintian` reads.
#
#   install_check.sh stage     BUILD_DIR ROOT          DESTDIR=ROOT cmake --install, prefix /usr
#   install_check.sh play      ROOT SCRIPT             the installed program plays SCRIPT headless
#   install_check.sh lookup    ROOT                    --assets and the installed-folder lookup
#   install_check.sh desktop   ROOT                    desktop-file-validate on the menu entry
#   install_check.sh metainfo  ROOT                    appstreamcli validate --no-net
#   install_check.sh manual    ROOT                    the manual page's options against --help;
#                                                      groff renders it without a warning
#   install_check.sh copyright ROOT                    the copyright file in Debian's format
#   install_check.sh package   BUILD_DIR OUT VERSION   cpack -G DEB into OUT, then dpkg-deb; the
#                                                      package is the game's VERSION
#   install_check.sh lintian   OUT                     lintian on the package: no error
#
# A check whose tool is missing exits 77 (skipped) and says which package brings it.
set -u
mode="${1:?usage: install_check.sh stage|play|lookup|desktop|metainfo|manual|copyright|package|lintian ...}"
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
    echo share/man/man6/tirimo.6.gz
    echo share/doc/tirimo/copyright
    echo share/doc/tirimo/changelog.Debian.gz
}

# The long options in a text, one a line, sorted: roff's \- read as -.
long_options() { sed 's/\\-/-/g' | grep -o -e '--[a-z][a-z-]*' | sort -u; }

# The tags of the manual page's OPTIONS section: the line after each .TP.
manual_option_tags() {
    awk '/^\.SH /{ inside = ($2 == "OPTIONS") } inside && tag { print; tag = 0 } inside && /^\.TP/{ tag = 1 }' "$1"
}

# gzip -9n, as Debian wants: no file name and no time stamp in the header, maximum compression.
check_gzip_header() {
    [ "$(od -An -tx1 -N9 "$1" | tr -d ' \n')" = 1f8b08000000000002 ] ||
        fail "$1 is not compressed with gzip -9n (header $(od -An -tx1 -N9 "$1"))"
}

# The scene classes of a trace, one a line, in order.
scenes() { grep '"ev":"scene"' "$1" | sed 's/.*"class":"\([^"]*\)".*/\1/'; }

# Asset faults are logged with these words by the texture cache, the file lookup, the audio
# engine and the skeleton and particle loaders.
asset_faults() { grep '"ev":"log"' "$1" | grep -i -E 'missing|unknown animation|no animation|cannot decode|unreadable|refusing|refused|atlas index|atlas page|stale'; }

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

manual)
    root="$1"
    page="$root/usr/share/man/man6/tirimo.6.gz"
    check_gzip_header "$page"
    gzip -dc "$page" > "$work/tirimo.6" || fail "$page does not decompress"
    ! grep -n '@[A-Z_]*@' "$work/tirimo.6" || fail "the build left placeholders in the manual page"
    # --help names every option but itself.
    "$root/usr/bin/tirimo" --help > "$work/help" 2>&1 || { cat "$work/help"; fail "--help did not exit with 0"; }
    { long_options < "$work/help"; echo --help; } | sort -u > "$work/help-options"
    manual_option_tags "$work/tirimo.6" | long_options > "$work/manual-options"
    [ -s "$work/manual-options" ] || fail "the manual page has no OPTIONS entries"
    if ! cmp -s "$work/help-options" "$work/manual-options"; then
        cat "$work/help"
        comm -23 "$work/help-options" "$work/manual-options" | sed 's/^/--help lists, the manual page does not: /'
        comm -13 "$work/help-options" "$work/manual-options" | sed 's/^/the manual page lists, --help does not: /'
        fail "the manual page's OPTIONS and --help differ"
    fi
    need groff groff-base
    LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$work/tirimo.6" > "$work/groff.log" 2>&1 ||
        { cat "$work/groff.log"; fail "groff failed on the manual page"; }
    [ ! -s "$work/groff.log" ] || { cat "$work/groff.log"; fail "groff warns about the manual page"; }
    echo "$mode: $(wc -l < "$work/manual-options") options, as --help lists them; groff renders it cleanly"
    ;;

copyright)
    root="$1"
    file="$root/usr/share/doc/tirimo/copyright"
    ! grep -n '^[[:space:]]\{1,\}$' "$file" || fail "white space on an empty line: a blank line in a text is ' .'"
    ! grep -n '@[A-Z_]*@' "$file" || fail "the build left placeholders in the copyright file"
    # Stanzas are separated by empty lines; a field's further lines start with a space. A Files
    # stanza names its copyright and licence; a licence it names without its text has a License
    # stanza of its own with the text, and every such stanza is used.
    problems=$(awk -v RS= -v FS='\n' '
        function field_name(line) { return substr(line, 1, index(line, ":") - 1) }
        {
            delete has; name = ""; licence = ""; licence_text = 0; files = ""
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^[ \t]/) { if (name == "License") licence_text = 1; continue }
                if ($i !~ /^[A-Za-z][A-Za-z-]*:/) { print "stanza " NR ": not a field: " $i; continue }
                name = field_name($i); value = substr($i, length(name) + 2); sub(/^[ \t]+/, "", value)
                if (name in has) print "stanza " NR ": " name " twice"
                has[name] = 1
                if (name == "License") licence = value
                if (name == "Files") files = value
            }
            if (NR == 1) {
                if (!("Format" in has) || $1 != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
                    print "the file does not open with the format 1.0 line"
                if (!("Upstream-Name" in has) || !("Source" in has)) print "the header lacks Upstream-Name or Source"
                next
            }
            if ("Files" in has) {
                if (++files_stanzas == 1 && files != "*") print "the first Files stanza is not Files: *"
                if (!("Copyright" in has) || licence == "") print "stanza " NR " (Files: " files ") lacks Copyright or License"
                if (!licence_text) wanted[licence] = 1
            } else if ("License" in has) {
                if (!licence_text) print "stanza " NR ": License: " licence " without its text"
                given[licence] = 1
            } else print "stanza " NR ": neither Files nor License"
        }
        END {
            if (!files_stanzas) print "no Files stanza"
            for (l in wanted) if (!(l in given)) print "no License stanza with the text of " l
            for (l in given) if (!(l in wanted)) print "License stanza " l " is used by no Files stanza"
        }' "$file")
    [ -z "$problems" ] || { echo "$problems"; fail "$file is not in Debian's copyright format"; }
    # The font's own file names its copyright holders; the font's stanza names each of them.
    grep '^Copyright ' "$root/usr/share/tirimo/assets/fonts/Felt.LICENSE.txt" | sed 's/^Copyright //' |
        while IFS= read -r holder; do
            sed -n '/^Files: assets\/fonts\//,/^$/p' "$file" | grep -q -F "$holder" ||
                { echo "$mode: the font's stanza lacks: $holder"; exit 1; }
        done || exit 1
    grep -q '^License: OFL-1.1$' "$file" && grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$file" ||
        fail "no OFL-1.1 text for the font"
    grep -q '^License: Expat$' "$file" && grep -q 'Permission is hereby granted, free of charge' "$file" ||
        fail "no Expat text for the game"
    echo "$mode: $file is in Debian's copyright format 1.0"
    ;;

package)
    build="$1" out="$2" version="$3"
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
    package_version=$(sed -n 's/^ Version: //p' "$work/info")
    case "$package_version" in
    "$version"-[0-9]*) ;;
    *) fail "the package's version is $package_version, not the game's $version with a revision: add an entry to packaging/changelog.Debian" ;;
    esac
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tirimo/changelog.Debian.gz > "$work/changelog.gz" ||
        fail "no changelog.Debian.gz in the package"
    check_gzip_header "$work/changelog.gz"
    gzip -dc "$work/changelog.gz" > "$work/changelog" || fail "the changelog does not decompress"
    newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
    [ "$newest" = "$package_version" ] || fail "the changelog's newest entry is $newest, the package is $package_version"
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
    # Debian keeps the programs of games in /usr/games.
    installed_files | sed 's,^bin/,games/,' | while IFS= read -r f; do
        grep -q " \./usr/$f\$" "$work/contents" || { echo "$mode: not in the package: /usr/$f"; exit 1; }
    done || exit 1
    ! grep -q ' \./usr/bin/' "$work/contents" || fail "the package has a /usr/bin"
    # From /usr/games the program still finds /usr/share/tirimo/assets.
    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
    printf 'wait 0.5\ndump\n' > "$work/short.txt"
    (cd "$work" && root/usr/games/tirimo --headless --script short.txt --trace games.jsonl --data-dir data > games.log 2>&1) ||
        { tail -n 20 "$work/games.log"; fail "the packaged program did not play from /usr/games"; }
    [ -z "$(asset_faults "$work/games.jsonl")" ] || fail "asset faults in the packaged program's run"
    echo "$mode: $(basename "$deb"), Version: $package_version, Depends: $depends"
    ;;

lintian)
    out="$1"
    need lintian lintian
    deb=$(ls "$out"/tirimo_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || { echo "$mode: skipped, no package in $out (install_package made none)"; exit 77; }
    # Errors fail the check; warnings are listed (the README says why each is left).
    lintian "$deb" > "$work/lintian" 2> "$work/lintian.err"
    status=$?
    grep -v 'running with root privileges' "$work/lintian.err"
    cat "$work/lintian"
    errors=$(grep -c '^E: ' "$work/lintian")
    [ "$errors" -eq 0 ] || fail "lintian reports errors on $(basename "$deb"): $errors"
    [ "$status" -eq 0 ] || fail "lintian failed with status $status"
    echo "$mode: $(basename "$deb"): no errors, $(grep -c '^W: ' "$work/lintian") warnings"
    ;;

*)
    echo "install_check.sh: unknown check '$mode'" >&2; exit 2 ;;
esac
