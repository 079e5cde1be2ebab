"""The web edition's asset packages: what the title and the map need comes first, in tirimo.data,
before the game starts; every level's files come in a package of their own (tirimo-level<N>.data),
which the page fetches in the background once the title runs. A file several levels share travels
with the first of them in that order, and a level's group names every package it needs.

    asset_packages.py SOURCE_DIR SITE_DIR WORK_DIR FILE_PACKAGER

Which scenes need a file is read from what the project declares, never guessed from its name:

  - pictures: the scenes of tools/assetgen/inventory/scenes.tsv (the atlas packer's own input);
    "SettingPanel" stands for every level;
  - atlas pages: the scene each page of assets/atlases/index.json was packed for ("shared", the
    page of pictures several screens draw, stays loaded from the title on);
  - skeletons: the lists each level is registered with (Classes/flow/SceneRegistration.cpp) and
    the files a scene's own code names; a skeleton brings the page picture its .atlas names;
  - sounds, particle files and skeletons: the file names a scene's own code names (its .cpp and
    .h files under Classes/, "name_%d" patterns included); a particle file brings the picture it
    names as its texture;
  - the engine's own files (the atlas index, the speech list, the font) come first.

Every file of assets/ must land in exactly one package (or be one of the few documents that are
not for the player's device): the build stops with the list of files no scene claims.

Pictures the atlas index does not name (the backgrounds, the skeletons' pages, the particles' and
other large pictures) travel as web copies under their own names: the same picture in a palette
of at most 255 colours and a transparent one (libimagequant through Pillow, no dithering), kept
only where it is smaller and faithful (at most 0.1 % of the pixels more than 16 levels off, alpha
premultiplied). The engine decodes them itself (stb_image), so no browser decoder is involved. The
atlas pages and the pictures packed on them keep their bytes: the texture cache checks them
against the SHA-1s of the index. Sounds stay as they are (MP3, AAC in .m4a: every current
browser's Web Audio decodes both).

Writes into SITE_DIR each package's data file and packages.json, and into WORK_DIR packages.d, the
files it read (the folders too, so that a new file makes the packages again) for the build:

  {"version": "<content hash>",
   "packages": [{"name": "start", "file": "tirimo.data", "url": "tirimo.data?v=<its hash>", "bytes": N,
                 "files": [[path, start, end]...]}, ...],   the fetch order; the first before the game
   "groups": {"level1": ["start", "level1"], ...}}       what each level needs, by package name
"""
import hashlib
import io
import json
import os
import re
import subprocess
import sys

START = "start"
START_FILE = "tirimo.data"
EVERY_LEVEL = "SettingPanel"
# Widgets every level embeds, whose files go with every level as the settings panel's do.
EVERY_LEVEL_WIDGETS = (EVERY_LEVEL, "HelpingHand")
# Read by the engine itself at launch (the texture cache, the audio engine, the font cache, the
# captions).
ENGINE_FILES = ("atlases/index.json", "speech_files.txt", "fonts/Felt.ttf", "fonts/Felt.LICENSE.txt",
                "captions.json")
# Documents about the assets, not for the player's device.
NOT_SHIPPED = ("INVENTORY.md",)
# The screens before any level: their files come first.
FIRST_SCREENS = ("Zud_Main_Screen", "Level_Screen", "shared")
ASSET_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*\.(?:png|json|atlas|plist|mp3|m4a|ttf))"')
COMMENT = re.compile(r"//[^\n]*|/\*[\s\S]*?\*/")


class PlanError(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def level_stops(source):
    """{scene class: stop} and {stop: [skeleton files]} from the scene registration."""
    text = COMMENT.sub("", read(os.path.join(source, "Classes/flow/SceneRegistration.cpp")))
    named = {}
    for m in re.finditer(r"const std::vector<SkeletonFiles>\s+(\w+)\s*=\s*\{", text):
        named[m.group(1)] = ASSET_LITERAL.findall(text[m.end():closing_brace(text, m.end() - 1)])
    stops, skeletons = {}, {}
    for m in re.finditer(r"\{\s*(\d+)\s*,\s*&(\w+)::scene\s*,", text):
        stop, scene = int(m.group(1)), m.group(2)
        stops[scene] = stop
        rest = text[m.end():closing_brace(text, m.start())]
        files = ASSET_LITERAL.findall(rest)
        for name in re.findall(r"\b(k\w+)\b", rest):
            files += named.get(name, [])
        skeletons[stop] = files
    if not stops:
        raise PlanError("Classes/flow/SceneRegistration.cpp registers no level")
    return stops, skeletons


def closing_brace(text, at):
    depth = 0
    for i in range(at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    raise PlanError("unbalanced braces in the scene registration")


def source_owner(path, scenes):
    """The scene a source file of Classes/ belongs to: a level's files carry its class name
    (View3_Driving.cpp is View3's); the settings panel is every level's; the rest (the launch,
    the shell, the screens before the levels, the other widgets) is the first package's."""
    stem = os.path.splitext(os.path.basename(path))[0]
    if os.path.basename(os.path.dirname(path)) == "levels":
        owners = [s for s in scenes if stem == s or stem.startswith(s + "_")]
        if not owners:
            raise PlanError(f"{path} belongs to no registered level")
        return max(owners, key=len)
    if stem in EVERY_LEVEL_WIDGETS:
        return EVERY_LEVEL
    return START


def expand(name, assets):
    """A literal as files of the assets folder: "Ph7_Cap_%d.png" is every Ph7_Cap_<n>.png."""
    if "%d" not in name:
        return [name] if name in assets else []
    pattern = re.compile(re.escape(name).replace("%d", r"\d+") + r"\Z")
    return [a for a in assets if pattern.match(a)]


def asset_files(root):
    out = set()
    for folder, _, files in os.walk(root):
        for f in files:
            out.add(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    return out


def skeleton_page(assets_dir, atlas):
    with open(os.path.join(assets_dir, atlas), encoding="utf-8") as f:
        for line in f:
            if line.strip():
                return line.strip()
    return None


def particle_texture(assets_dir, plist):
    m = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", read(os.path.join(assets_dir, plist)))
    return m.group(1) if m else None


def plan(source):
    """{file: package} and the package order, from the declarations listed above."""
    assets_dir = os.path.join(source, "assets")
    assets = asset_files(assets_dir)
    stops, registered_skeletons = level_stops(source)
    order = [START] + [f"level{n}" for n in sorted(stops.values())]
    package_of_scene = {s: f"level{n}" for s, n in stops.items()}
    package_of_scene.update({s: START for s in FIRST_SCREENS + (START,)})
    every_level = [f"level{n}" for n in sorted(stops.values())]
    users = {}

    def use(name, scene, why):
        packages = every_level if scene in EVERY_LEVEL_WIDGETS else [package_of_scene.get(scene)]
        if None in packages:
            raise PlanError(f"{why} names the scene {scene!r}, which is neither a registered level nor a first screen")
        users.setdefault(name, set()).update(packages)

    for name in ENGINE_FILES:
        if name not in assets:
            raise PlanError(f"the engine's file {name} is not in assets/")
        use(name, START, "the engine")

    # Pictures, by the scenes that draw them.
    with open(os.path.join(source, "tools/assetgen/inventory/scenes.tsv"), encoding="utf-8") as f:
        for line in list(f)[1:]:
            picture, _, scenes = line.rstrip("\n").partition("\t")
            for scene in filter(None, (s.strip() for s in scenes.split(","))):
                use(picture, scene, f"scenes.tsv's row for {picture}")

    # Atlas pages, by the scene they were packed for.
    index = json.loads(read(os.path.join(assets_dir, "atlases/index.json")))
    for page in index["pages"]:
        use(page["file"], page["scene"] if page["scene"] in package_of_scene else START, "the atlas index")

    # What each scene's own code names.
    scenes = list(stops)
    classes = os.path.join(source, "Classes")
    for folder, _, files in os.walk(classes):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")) or f == "SceneRegistration.cpp":
                continue
            path = os.path.join(folder, f)
            owner = source_owner(path, scenes)
            for literal in ASSET_LITERAL.findall(COMMENT.sub("", read(path))):
                for name in expand(literal, assets):
                    if not name.endswith(".png"):  # pictures follow scenes.tsv
                        use(name, owner, os.path.relpath(path, source))
    for scene, stop in stops.items():
        for name in registered_skeletons.get(stop, []):
            use(name, scene, "the scene registration")

    # Files that bring others: a skeleton's atlas its page, a particle file its texture.
    for name in sorted(users):
        brought = None
        if name.endswith(".atlas"):
            brought = skeleton_page(assets_dir, name)
        elif name.endswith(".plist"):
            brought = particle_texture(assets_dir, name)
        if brought:
            if brought not in assets:
                raise PlanError(f"{name} names {brought}, which is not in assets/")
            users.setdefault(brought, set()).update(users[name])

    unclaimed = sorted(a for a in assets if a not in users and a not in NOT_SHIPPED)
    if unclaimed:
        raise PlanError("no scene claims these files of assets/ (declare them in scenes.tsv or name them "
                        "in the scene's code):\n  " + "\n  ".join(unclaimed))
    stale = sorted(u for u in users if u not in assets)
    if stale:
        raise PlanError("declared but not in assets/:\n  " + "\n  ".join(stale))
    placed = {name: min(packages, key=order.index) for name, packages in users.items() if packages}
    # A packed picture comes with its page: the texture cache reads both to draw it.
    for picture, entry in index["pictures"].items():
        if picture in placed:
            placed[picture] = placed[index["pages"][entry["page"]]["file"]]
    groups = {}
    for scene, stop in stops.items():
        needs = {START}
        for name, packages in users.items():
            if package_of_scene[scene] in packages:
                needs.add(placed[name])
        groups[f"level{stop}"] = sorted(needs, key=order.index)
    return placed, order, groups, index


def check(manifest, assets):
    """Every file of assets/ in exactly one package."""
    seen = {}
    for package in manifest["packages"]:
        for path in [f[0] for f in package["files"]]:
            seen.setdefault(path[len("/assets/"):], []).append(package["file"])
    twice = sorted(f"{n} ({', '.join(p)})" for n, p in seen.items() if len(p) > 1)
    if twice:
        raise PlanError("in more than one package: " + "; ".join(twice))
    missing = sorted(a for a in assets if a not in seen and a not in NOT_SHIPPED)
    if missing:
        raise PlanError("in no package: " + ", ".join(missing))
    strays = sorted(n for n in seen if n not in assets)
    if strays:
        raise PlanError("packed but not in assets/: " + ", ".join(strays))


def pack(source, site, work, packager, placed, order, groups, copies):
    assets_dir = os.path.join(source, "assets")
    manifest = {"packages": [], "groups": groups}
    digest = hashlib.sha256()
    for package in order:
        names = sorted(n for n, p in placed.items() if p == package)
        file = START_FILE if package == START else f"tirimo-{package}.data"
        js = os.path.join(work, package + ".js")
        # file_packager takes "src@dst"; an @ in a name is written @@.
        args = [sys.executable, packager, os.path.join(site, file), "--preload"]
        args += [f"{copies.get(n, os.path.join(assets_dir, n)).replace('@', '@@')}@/assets/{n.replace('@', '@@')}"
                 for n in names]
        args += [f"--js-output={js}", "--separate-metadata", "--no-node"]
        # It reminds every caller of -sFORCE_FILESYSTEM, which WebBuild.cmake links with: only a
        # failure's words are shown.
        run = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode:
            raise PlanError(f"file_packager could not pack {file}:\n{run.stderr}")
        metadata = json.loads(read(js + ".metadata"))
        files = [[f["filename"], f["start"], f["end"]] for f in metadata["files"]]
        if sorted(f[0] for f in files) != sorted("/assets/" + n for n in names):
            raise PlanError(f"file_packager packed other files than asked into {file}")
        with open(os.path.join(site, file), "rb") as f:
            data = f.read()
        digest.update(data)
        # The URL carries the package's own hash: a cache never hands an old package to a new page.
        url = f"{file}?v={hashlib.sha256(data).hexdigest()[:16]}"
        entry = {"name": package, "file": file, "url": url, "bytes": len(data), "files": files}
        digest.update(json.dumps(entry, sort_keys=True).encode())
        manifest["packages"].append(entry)
    manifest["version"] = digest.hexdigest()[:16]
    return manifest


def depfile(source, site, work):
    """Make's rule for the build: packages.json depends on every file the plan reads."""
    read = [os.path.join(source, p) for p in ("Classes/flow/SceneRegistration.cpp",
                                              "tools/assetgen/inventory/scenes.tsv")]
    for top in ("assets", "Classes"):
        for folder, _, files in os.walk(os.path.join(source, top)):
            read.append(folder)
            read += [os.path.join(folder, f) for f in sorted(files)]

    def escaped(path):
        return path.replace("$", "$$").replace("#", "\\#").replace(" ", "\\ ")
    with open(os.path.join(work, "packages.d"), "w", encoding="utf-8") as f:
        f.write(escaped(os.path.join(site, "packages.json")) + ": " + " \\\n  ".join(escaped(p) for p in read) + "\n")


FAITHFUL_LEVELS = 16
FAITHFUL_SHARE = 0.001


def web_picture(data):
    """The picture's web copy (bytes), or None where the file itself is the better one."""
    try:
        from PIL import Image, ImageChops
        method = Image.Quantize.LIBIMAGEQUANT
        original = Image.open(io.BytesIO(data))
        original.load()
    except Exception:  # no Pillow, no libimagequant in it, or not a picture it reads
        return None
    rgba = original.convert("RGBA")
    alpha = rgba.getchannel("A")
    try:
        copy = rgba.quantize(255, method=method, dither=Image.Dither.NONE)
    except (ValueError, OSError):
        return None
    # Entry 255 is the one transparent colour, and every pixel that was transparent takes it:
    # a filtered edge blends towards transparent black, as it does in the original.
    palette = copy.getpalette(rawmode="RGBA")
    palette = palette[: 255 * 4] + [0] * (255 * 4 - len(palette[: 255 * 4])) + [0, 0, 0, 0]
    copy.putpalette(palette, rawmode="RGBA")
    copy.paste(255, mask=alpha.point(lambda v: 255 if v == 0 else 0))
    out = io.BytesIO()
    copy.save(out, "PNG", optimize=True)
    if out.tell() >= len(data):
        return None

    def premultiplied(im):
        r, g, b, a = im.split()
        return Image.merge("RGBA", [ImageChops.multiply(c, a) for c in (r, g, b)] + [a])

    diff = ImageChops.difference(premultiplied(rgba), premultiplied(copy.convert("RGBA")))
    off = diff.convert("L").point(lambda v: 255 if v > FAITHFUL_LEVELS else 0).histogram()[255]
    if off > FAITHFUL_SHARE * rgba.width * rgba.height:
        return None
    return out.getvalue()


def can_make_web_copies():
    try:
        from PIL import Image
        Image.new("RGBA", (2, 2)).quantize(2, method=Image.Quantize.LIBIMAGEQUANT)
        return True
    except Exception:  # no Pillow, or one built without libimagequant
        return False


def web_copies(source, work, placed, index):
    """{asset name: path of its web copy} for the pictures the atlas index does not name."""
    if not can_make_web_copies():
        print(f"asset_packages: warning: {sys.executable} has no Pillow with libimagequant (Debian's "
              "python3-pil): every picture travels as it is, about 0.8 MB more", file=sys.stderr)
        return {}
    checked = set(index["pictures"]) | {p["file"] for p in index["pages"]}
    folder = os.path.join(work, "web-copies")
    copies = {}
    for name in sorted(placed):
        if not name.endswith(".png") or name in checked:
            continue
        with open(os.path.join(source, "assets", name), "rb") as f:
            data = f.read()
        copy = web_picture(data)
        if copy is None:
            continue
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(copy)
        copies[name] = path
    return copies


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 2
    source, site, work, packager = (os.path.abspath(a) for a in argv[1:])
    try:
        placed, order, groups, index = plan(source)
        os.makedirs(site, exist_ok=True)
        os.makedirs(work, exist_ok=True)
        copies = web_copies(source, work, placed, index)
        manifest = pack(source, site, work, packager, placed, order, groups, copies)
        check(manifest, asset_files(os.path.join(source, "assets")))
        # Written last, once all is well: the build takes its date for the packages'.
        with open(os.path.join(site, "packages.json"), "w", encoding="utf-8") as f:
            json.dump(manifest, f, separators=(",", ":"), sort_keys=True)
        depfile(source, site, work)
    except PlanError as e:
        print(f"asset_packages: {e}", file=sys.stderr)
        return 1
    for p in manifest["packages"]:
        print(f"asset_packages: {p['file']}: {len(p['files'])} files, {p['bytes'] / 1e6:.2f} MB")
    print(f"asset_packages: {len(copies)} pictures travel as web copies")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
