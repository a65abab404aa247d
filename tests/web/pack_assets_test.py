#!/usr/bin/env python3
"""tools/web/pack_assets.py on a small tree of its own: what the page gets must be what the desktop
reads, only smaller. A model's every byte besides its pictures survives the repacking at offsets
its accessors still find; a picture that is not scaled keeps every pixel; tiled textures are
scaled, sprites are not; JSON parses to the same; the font keeps the atlas's characters.

    /usr/bin/python3 tests/web/pack_assets_test.py      (Debian's Pillow and fontTools)
"""
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
import pack_assets  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def png(img):
    out = io.BytesIO()
    img.save(out, "PNG", compress_level=1)
    return out.getvalue()


def noisy(size, mode="RGB"):
    """A picture of many colours (no palette fits), as the generated textures are."""
    img = Image.new(mode, size)
    img.putdata([((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256) + ((200,) if mode == "RGBA" else ())
                 for y in range(size[1]) for x in range(size[0])])
    return img


def few_colours(size):
    img = Image.new("RGBA", size, (30, 60, 90, 255))
    for x in range(size[0] // 2):
        for y in range(size[1]):
            img.putpixel((x, y), (250, 200, 0, 128))
    return img


def glb(views_data, images):
    """A model: a buffer of views (an odd-sized one among them, so the repacking must pad), the
    images in some of them, one accessor per non-image view."""
    binary, views = b"", []
    for d in views_data:
        binary += b"\0" * (-len(binary) % 4)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(d)})
        binary += d
    gltf = {"asset": {"version": "2.0"}, "buffers": [{"byteLength": len(binary)}], "bufferViews": views,
            "images": [{"bufferView": v, "mimeType": "image/png"} for v in images],
            "accessors": [{"bufferView": i, "componentType": 5126, "count": len(d) // 12, "type": "VEC3"}
                          for i, d in enumerate(views_data) if i not in images]}
    return pack_assets.write_glb(gltf, binary)


class PackAssets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        src = cls.src = os.path.join(cls.tmp.name, "assets")
        for d in ("textures", "models", "scenes", "sounds", "ui"):
            os.makedirs(os.path.join(src, d))
        cls.files = {
            "textures/ground.png": png(noisy((512, 512))),
            "textures/logo.png": png(noisy((600, 100), "RGBA")),
            "textures/lock.png": png(few_colours((64, 64))),
            "sounds/horn.wav": b"RIFF\x24\0\0\0WAVEfmt " + bytes(range(40)),
            "scenes/README.md": b"# not for the page\n",
        }
        cls.vertex = [struct.pack("<9f", *range(9)), bytes(range(7)) * 3, struct.pack("<6f", *range(6))]
        cls.model_images = [few_colours((512, 256)), noisy((300, 300))]
        cls.files["models/bus.glb"] = glb([cls.vertex[0], png(cls.model_images[0]), cls.vertex[1],
                                           png(cls.model_images[1]), cls.vertex[2]], images=[1, 3])
        cls.scene = {"objects": [{"name": "Logo", "components": [{"type": "Image", "sprite": "logo", "rect": [1, 2, 3, 4]}]},
                                 {"name": "Lock", "components": [{"type": "Image", "sprite": "lock.png"}]}],
                     "text": "Stop \u25b6 caf\u00e9"}
        cls.files["scenes/City.json"] = json.dumps(cls.scene, indent=2).encode()
        for rel, data in cls.files.items():
            with open(os.path.join(src, rel), "wb") as fh:
                fh.write(data)
        cls.ranges_cpp = os.path.join(cls.tmp.name, "painter.cpp")
        with open(cls.ranges_cpp, "w") as fh:
            fh.write("static const ImWchar kRanges[] = {0x0020, 0x007F, 0x25A0, 0x25FF, 0};\n")
        cls.out = os.path.join(cls.tmp.name, "out")
        cls.run_packer()

    @classmethod
    def run_packer(cls, src=None, out=None):
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "web", "pack_assets.py"), src or cls.src,
                        out or cls.out, "--font", FONT, "--font-ranges-from", cls.ranges_cpp], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, rel):
        with open(os.path.join(self.out, rel), "rb") as fh:
            return fh.read()

    def pixels(self, data):
        # As bytes: a failing comparison of pixel lists would spend minutes on its diff.
        return Image.open(io.BytesIO(data)).convert("RGBA").tobytes()

    def test_textures_tiled_ones_scaled_sprites_kept_pixel_for_pixel(self):
        cases = [("textures/ground.png", (256, 256), False), ("textures/logo.png", (600, 100), True),
                 ("textures/lock.png", (64, 64), True)]
        for rel, size, exact in cases:
            with self.subTest(rel):
                out = self.read(rel)
                self.assertEqual(Image.open(io.BytesIO(out)).size, size)
                self.assertLessEqual(len(out), len(self.files[rel]))
                if exact:
                    self.assertEqual(self.pixels(out), self.pixels(self.files[rel]))

    def test_a_model_keeps_every_other_byte_where_its_accessors_find_it(self):
        gltf, binary = pack_assets.read_glb(self.read("models/bus.glb"))
        self.assertEqual(gltf["buffers"][0]["byteLength"], len(binary))
        views = gltf["bufferViews"]
        body = lambda i: binary[views[i]["byteOffset"]:views[i]["byteOffset"] + views[i]["byteLength"]]  # noqa: E731
        for view in views:
            self.assertEqual(view["byteOffset"] % 4, 0)
        self.assertEqual([body(a["bufferView"]) for a in gltf["accessors"]], self.vertex)
        for image, original in zip(gltf["images"], self.model_images):
            self.assertEqual(self.pixels(body(image["bufferView"])), original.convert("RGBA").tobytes())
        self.assertLess(len(self.read("models/bus.glb")), len(self.files["models/bus.glb"]))

    def test_json_is_the_same_without_indentation_and_other_files_are_copied(self):
        out = self.read("scenes/City.json")
        self.assertEqual(json.loads(out), self.scene)
        self.assertNotIn(b"\n", out)
        self.assertEqual(self.read("sounds/horn.wav"), self.files["sounds/horn.wav"])
        self.assertFalse(os.path.exists(os.path.join(self.out, "scenes", "README.md")))

    def test_the_font_keeps_the_atlas_characters_only(self):
        from fontTools.ttLib import TTFont

        cmap = TTFont(os.path.join(self.out, "fonts", os.path.basename(FONT))).getBestCmap()
        original = TTFont(FONT).getBestCmap()
        wanted = {c for c in list(range(0x20, 0x80)) + list(range(0x25A0, 0x2600)) if c in original}
        self.assertEqual(set(cmap), wanted)

    def test_a_second_run_removes_what_is_gone_and_redoes_what_changed(self):
        src, out = os.path.join(self.tmp.name, "again"), os.path.join(self.tmp.name, "again_out")
        shutil.copytree(self.src, src)
        self.run_packer(src, out)
        os.remove(os.path.join(src, "sounds", "horn.wav"))
        scene = os.path.join(src, "scenes", "City.json")
        with open(scene, "w") as fh:
            json.dump({"objects": []}, fh, indent=1)
        os.utime(scene, (os.path.getmtime(scene) + 5,) * 2)
        self.run_packer(src, out)
        self.assertFalse(os.path.exists(os.path.join(out, "sounds", "horn.wav")))
        with open(os.path.join(out, "scenes", "City.json")) as fh:
            self.assertEqual(json.load(fh), {"objects": []})

    def test_no_glyph_ranges_is_an_error(self):
        bad = os.path.join(self.tmp.name, "none.cpp")
        with open(bad, "w") as fh:
            fh.write("int x;\n")
        with self.assertRaises(SystemExit):
            pack_assets.atlas_ranges(bad)


if __name__ == "__main__":
    unittest.main()
