#!/usr/bin/env python3
"""The game's files as the browser page carries them: a copy of assets/ made smaller for the wire.

    pack_assets.py SOURCE OUT [--max-texture 256] [--font TTF --font-ranges-from CPP]

- Every PNG (textures and the images inside the models) is written again losslessly, as an
  indexed picture when it has no more than 256 colours, always with the best compression.
- Textures that materials tile over the world are also scaled down to at most --max-texture
  pixels on their longer side. A phone's screen shows a road texel no bigger at that size, and
  WebGL keeps every texture (with its mipmaps) in memory. The UI's own pictures (sprites such as
  the logo) keep their size: they are drawn across the screen; so do the models' images, most of
  them flat colours with sharp edges (liveries, plates) that indexing alone makes small.
- JSON files (scenes, routes, settings) lose their indentation.
- The UI font (--font) is cut down to the characters the UI's glyph atlas is built from: the
  ranges of `kRanges` in --font-ranges-from (the UI painter), so the two cannot drift apart. It
  goes to fonts/ under its own name, with no hinting (the atlas's rasteriser ignores it).
- Everything else (sounds, walk meshes, the models' vertex data) is copied as it is. The sounds
  are already mono at 11025 Hz.

The desktop build reads assets/ itself and never sees any of this. Only files that changed since
the last run are made again, and files whose source is gone are removed.
Needs Pillow and fontTools (Debian's python3-pil, python3-fonttools).
"""
import argparse
import io
import json
import os
import re
import shutil
import struct
import sys

from PIL import Image

SKIPPED = (".md",)
GLB_MAGIC, JSON_CHUNK, BIN_CHUNK = 0x46546C67, 0x4E4F534A, 0x004E4942


def ui_sprites(source):
    """Texture names that UI images draw (their `sprite`), from every scene."""
    names = set()
    scenes = os.path.join(source, "scenes")
    for f in sorted(os.listdir(scenes)) if os.path.isdir(scenes) else []:
        if f.endswith(".json"):
            with open(os.path.join(scenes, f), encoding="utf-8") as fh:
                names.update(re.findall(r'"sprite"\s*:\s*"([^"]+)"', fh.read()))
    return {os.path.splitext(n)[0] for n in names}


def png_bytes(img, **options):
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True, **options)
    return out.getvalue()


def indexed(img):
    """The picture with a palette of exactly its own colours, or None when it has more than 256."""
    colours = img.getcolors(256)
    if not colours:
        return None
    index = {c: i for i, (_, c) in enumerate(colours)}
    p = Image.new("P", img.size)
    p.putpalette([v for _, c in colours for v in c[:3]])
    p.putdata([index[px] for px in img.getdata()])
    if img.mode == "RGBA":
        p.info["transparency"] = bytes(c[3] for _, c in colours)
    return p


def smaller_png(data, limit=None):
    """The PNG written again, scaled to at most `limit` on its longer side when one is given; None
    when that would not make it smaller."""
    img = Image.open(io.BytesIO(data))
    img.load()
    img = img.convert("RGBA" if "A" in img.getbands() or "transparency" in img.info else "RGB")
    w, h = img.size
    scaled = limit is not None and max(w, h) > limit
    if scaled:
        k = limit / max(w, h)
        img = img.resize((max(1, round(w * k)), max(1, round(h * k))), Image.LANCZOS)
    candidates = [png_bytes(img)]
    p = indexed(img)
    if p is not None:
        candidates.append(png_bytes(p, **({"transparency": p.info["transparency"]} if "transparency" in p.info else {})))
    best = min(candidates, key=len)
    return best if scaled or len(best) < len(data) else None


def atlas_ranges(cpp):
    """The code point ranges of the UI's glyph atlas (`kRanges[] = {first, last, ..., 0}`)."""
    with open(cpp, encoding="utf-8") as fh:
        m = re.search(r"kRanges\[\]\s*=\s*\{([^}]*)\}", fh.read())
    values = [int(v, 0) for v in re.findall(r"0x[0-9A-Fa-f]+|\d+", m.group(1))] if m else []
    if len(values) < 3 or values[-1] != 0 or len(values) % 2 != 1:
        raise SystemExit(f"pack_assets: no glyph ranges (kRanges) found in {cpp}")
    return list(zip(values[:-1:2], values[1:-1:2]))


def subset_font(ttf, ranges, dst):
    from fontTools import subset

    options = subset.Options()
    options.hinting = False
    options.layout_features = ["*"]
    options.drop_tables += ["FFTM"]  # a font editor's timestamps
    font = subset.load_font(ttf, options)
    s = subset.Subsetter(options)
    s.populate(unicodes=[c for first, last in ranges for c in range(first, last + 1)])
    s.subset(font)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    subset.save_font(font, dst + ".part", options)
    os.replace(dst + ".part", dst)


def pad4(b, fill=b"\0"):
    return b + fill * (-len(b) % 4)


def read_glb(data):
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != GLB_MAGIC or version != 2 or length != len(data):
        raise ValueError("not a glTF 2 binary")
    pos, gltf, binary = 12, None, b""
    while pos < length:
        size, kind = struct.unpack_from("<II", data, pos)
        body = data[pos + 8:pos + 8 + size]
        if kind == JSON_CHUNK:
            gltf = json.loads(body)
        elif kind == BIN_CHUNK and not binary:
            binary = body
        pos += 8 + size
    if gltf is None:
        raise ValueError("no JSON chunk")
    return gltf, binary


def write_glb(gltf, binary):
    text = pad4(json.dumps(gltf, separators=(",", ":")).encode(), b" ")
    binary = pad4(binary)
    chunks = struct.pack("<II", len(text), JSON_CHUNK) + text
    if binary:
        chunks += struct.pack("<II", len(binary), BIN_CHUNK) + binary
    return struct.pack("<III", GLB_MAGIC, 2, 12 + len(chunks)) + chunks


def smaller_glb(data):
    """The model with its embedded PNG images written again (smaller_png); every other byte of its
    buffer (vertex data, animations, whatever attributes it carries) is kept and only moved."""
    gltf, binary = read_glb(data)
    views = gltf.get("bufferViews", [])
    replaced = {}
    for image in gltf.get("images", []):
        v = image.get("bufferView")
        if v is None or image.get("mimeType") != "image/png" or views[v].get("buffer", 0) != 0:
            continue
        start = views[v].get("byteOffset", 0)
        smaller = smaller_png(binary[start:start + views[v]["byteLength"]])
        if smaller is not None:
            replaced[v] = smaller
    if not replaced:
        return None
    # The buffer laid out again in the views' order, each view on a 4-byte boundary as accessors
    # need; bytes that no view covers were padding.
    out = bytearray()
    for i, view in enumerate(views):
        if view.get("buffer", 0) != 0:
            continue
        start = view.get("byteOffset", 0)
        body = replaced.get(i, binary[start:start + view["byteLength"]])
        out += b"\0" * (-len(out) % 4)
        view["byteOffset"] = len(out)
        view["byteLength"] = len(body)
        out += body
    gltf["buffers"][0]["byteLength"] = len(out)
    return write_glb(gltf, bytes(out))


def pack_one(src, dst, rel, limit, sprites):
    with open(src, "rb") as fh:
        data = fh.read()
    ext = os.path.splitext(rel)[1].lower()
    out = None
    if ext == ".json":
        out = json.dumps(json.loads(data), separators=(",", ":"), ensure_ascii=False).encode()
    elif ext == ".glb":
        out = smaller_glb(data)
    elif ext == ".png":
        tiled = rel.startswith("textures/") and os.path.splitext(os.path.basename(rel))[0] not in sprites
        out = smaller_png(data, limit if tiled else None)
    with open(dst + ".part", "wb") as fh:
        fh.write(data if out is None else out)
    os.replace(dst + ".part", dst)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source")
    ap.add_argument("out")
    ap.add_argument("--max-texture", type=int, default=256)
    ap.add_argument("--font", help="the UI font, cut down to the UI's characters into OUT/fonts/")
    ap.add_argument("--font-ranges-from", help="the source file whose kRanges are the UI's characters")
    a = ap.parse_args()
    if bool(a.font) != bool(a.font_ranges_from):
        ap.error("--font and --font-ranges-from go together")
    sprites = ui_sprites(a.source)
    wanted = set()
    if a.font:
        dst = os.path.join(a.out, "fonts", os.path.basename(a.font))
        wanted.add(os.path.normpath(dst))
        newest = max(os.path.getmtime(a.font), os.path.getmtime(a.font_ranges_from), os.path.getmtime(__file__))
        if not os.path.exists(dst) or os.path.getmtime(dst) < newest:
            subset_font(a.font, atlas_ranges(a.font_ranges_from), dst)
    for root, dirs, files in os.walk(a.source):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(SKIPPED):
                continue
            src = os.path.join(root, f)
            rel = os.path.relpath(src, a.source).replace(os.sep, "/")
            dst = os.path.join(a.out, rel)
            wanted.add(os.path.normpath(dst))
            if os.path.exists(dst) and os.path.getmtime(dst) >= max(os.path.getmtime(src), os.path.getmtime(__file__)):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            try:
                pack_one(src, dst, rel, a.max_texture, sprites)
            except (ValueError, OSError, json.JSONDecodeError) as e:
                # The game reports a bad file itself, as on the desktop: carry it over unchanged.
                print(f"pack_assets: {rel}: {e}; copied as it is", file=sys.stderr)
                shutil.copyfile(src, dst)
    for root, _, files in os.walk(a.out):
        for f in files:
            p = os.path.normpath(os.path.join(root, f))
            if p not in wanted:
                os.remove(p)


if __name__ == "__main__":
    main()
