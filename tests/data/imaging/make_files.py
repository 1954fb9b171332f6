#!/usr/bin/env python3
"""Makes the small picture files of the imaging tests (run once; the results are kept
in the repository). Needs ImageMagick's convert and libjpeg-turbo's cjpeg.

The pixel pattern is the one the tests expect: Pattern(x, y) below, top-down rows.
"""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PALETTE16 = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
             (255, 0, 255), (255, 255, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0),
             (0, 128, 128), (128, 0, 128), (128, 128, 128), (64, 192, 32)]


def pattern(x, y, colours):
    return PALETTE16[(x + 2 * y) % colours]


def write_ppm(path, w, h, colours):
    with open(path, "w") as f:
        f.write("P3\n%d %d\n255\n" % (w, h))
        for y in range(h):
            f.write(" ".join("%d %d %d" % pattern(x, y, colours) for x in range(w)) + "\n")


def gradient_ppm(path, w, h):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        for y in range(h):
            f.write(bytes(v for x in range(w) for v in ((x * 255) // w, (y * 255) // h, 128)))


def bmp_headers(w, h, bits, compression, image_size, colours):
    palette_size = 4 * colours
    offset = 14 + 40 + palette_size
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, image_size, 0, 0, colours, 0)
    return struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset) + info


def palette_bytes():
    return b"".join(bytes([b, g, r, 0]) for (r, g, b) in PALETTE16)


def write_bmp_8bit(path, w, h):
    stride = (w + 3) & ~3
    rows = b"".join(bytes((x + 2 * y) % 16 for x in range(w)) + bytes(stride - w) for y in reversed(range(h)))
    with open(path, "wb") as f:
        f.write(bmp_headers(w, h, 8, 0, len(rows), 16) + palette_bytes() + rows)


def write_bmp_topdown(path, w, h):
    stride = (3 * w + 3) & ~3
    rows = b""
    for y in range(h):  # first row in the file is the top row
        row = b"".join(bytes(reversed(pattern(x, y, 16))) for x in range(w))
        rows += row + bytes(stride - len(row))
    with open(path, "wb") as f:
        f.write(bmp_headers(w, -h, 24, 0, len(rows), 0) + rows)


def write_bmp_rle4(path, w, h):
    data = b""
    for y in reversed(range(h)):  # bottom row first
        indexes = [(x + 2 * y) % 16 for x in range(w)]
        # One encoded run of the first two pixels (alternating nibbles), then an absolute
        # run of the rest, padded to a word, then end of line.
        data += bytes([2, indexes[0] << 4 | indexes[1]])
        rest = indexes[2:]
        packed = bytes((rest[i] << 4) | (rest[i + 1] if i + 1 < len(rest) else 0) for i in range(0, len(rest), 2))
        if len(packed) % 2:
            packed += b"\0"
        data += bytes([0, len(rest)]) + packed + b"\0\0"
    data += b"\0\1"
    with open(path, "wb") as f:
        f.write(bmp_headers(w, h, 4, 2, len(data), 16) + palette_bytes() + data)


def add_png_chunk(path, kind, payload):
    import zlib
    d = open(path, "rb").read()
    at = d.index(b"IDAT") - 4
    chunk = struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    open(path, "wb").write(d[:at] + chunk + d[at:])


def run(*args):
    subprocess.run(args, check=True, cwd=HERE)


def tiff_entry(tag, typ, count, value, order):
    return struct.pack(order + "HHI", tag, typ, count) + value


def exif_payload(thumbnail, order):
    """Exif header + TIFF: IFD 0 (Make, Orientation, Exif pointer), the Exif IFD
    (DateTimeOriginal), IFD 1 (Compression 6, 513/514) and the thumbnail after it."""
    o = "<" if order == "II" else ">"
    make = b"Camlyn Test\0"
    date = b"2024:05:06 07:08:09\0"
    ifd0_at = 8
    ifd0_size = 2 + 3 * 12 + 4
    make_at = ifd0_at + ifd0_size
    exif_at = make_at + len(make)
    exif_size = 2 + 12 + 4
    date_at = exif_at + exif_size
    ifd1_at = date_at + len(date)
    ifd1_size = 2 + 3 * 12 + 4
    thumb_at = ifd1_at + ifd1_size
    short = lambda v: struct.pack(o + "HH", v, 0)
    long_ = lambda v: struct.pack(o + "I", v)
    tiff = order.encode() + struct.pack(o + "HI", 42, ifd0_at)
    tiff += struct.pack(o + "H", 3)
    tiff += tiff_entry(0x010F, 2, len(make), long_(make_at), o)
    tiff += tiff_entry(0x0112, 3, 1, short(1), o)
    tiff += tiff_entry(0x8769, 4, 1, long_(exif_at), o)
    tiff += long_(ifd1_at) + make
    tiff += struct.pack(o + "H", 1) + tiff_entry(0x9003, 2, len(date), long_(date_at), o) + long_(0) + date
    tiff += struct.pack(o + "H", 3)
    tiff += tiff_entry(0x0103, 3, 1, short(6), o)
    tiff += tiff_entry(0x0201, 4, 1, long_(thumb_at), o)
    tiff += tiff_entry(0x0202, 4, 1, long_(len(thumbnail)), o)
    tiff += long_(0)
    assert len(tiff) == thumb_at
    return b"Exif\0\0" + tiff + thumbnail


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def main():
    os.chdir(HERE)
    # BMP variants of a 5 x 3 pattern (odd width: rows need padding).
    write_ppm("p16.ppm", 5, 3, 16)
    write_ppm("p2.ppm", 5, 3, 2)
    run("convert", "p2.ppm", "-type", "bilevel", "BMP3:bmp_1bit.bmp")
    run("convert", "p16.ppm", "-type", "palette", "-colors", "16", "BMP3:bmp_4bit.bmp")
    write_bmp_8bit("bmp_8bit.bmp", 5, 3)
    write_bmp_topdown("bmp_topdown.bmp", 5, 3)
    write_bmp_rle4("bmp_rle4.bmp", 5, 3)
    run("convert", "p16.ppm", "-type", "palette", "-compress", "RLE", "BMP3:bmp_rle8.bmp")
    run("convert", "p16.ppm", "-define", "bmp:subtype=RGB565", "BMP:bmp_565.bmp")
    run("convert", "p16.ppm", "-define", "bmp:subtype=RGB555", "BMP:bmp_555.bmp")
    run("convert", "p16.ppm", "-type", "truecolor", "BMP3:bmp_24bit.bmp")
    run("convert", "p16.ppm", "-alpha", "on", "BMP:bmp_32bit.bmp")

    # PNGs with transparency: palette + tRNS and grey + alpha are composited over grey
    # 192 (no bKGD) or over the bKGD colour; 8-bit RGBA only loses its alpha.
    run("convert", "-size", "4x2", "xc:none", "-fill", "red", "-draw", "point 0,0",
        "-define", "png:exclude-chunk=bKGD", "PNG8:png_palette_trns.png")
    run("convert", "-size", "4x2", "xc:none", "-fill", "red", "-draw", "point 0,0",
        "-define", "png:exclude-chunk=bKGD", "PNG8:png_palette_trns_bkgd.png")
    add_png_chunk("png_palette_trns_bkgd.png", b"bKGD", b"\x01")  # entry 1: red
    run("convert", "-size", "4x2", "xc:none", "-fill", "gray(50)", "-draw", "point 0,0",
        "-define", "png:color-type=4", "-define", "png:bit-depth=8",
        "-define", "png:exclude-chunk=bKGD", "png_grey_alpha.png")
    run("cp", "png_grey_alpha.png", "png_grey_alpha_bkgd.png")
    add_png_chunk("png_grey_alpha_bkgd.png", b"bKGD", b"\x00\x40")  # grey 64
    run("convert", "-size", "4x2", "xc:rgba(10,20,30,0)", "-fill", "red", "-draw", "point 0,0",
        "-define", "png:color-type=6", "-define", "png:exclude-chunk=bKGD", "png_rgba.png")
    run("convert", "p16.ppm", "-interlace", "PNG", "-define", "png:color-type=2", "png_interlaced.png")

    # JPEGs: grey, CMYK, truncated, and camera-like ones with an EXIF block and thumbnail.
    gradient_ppm("main.ppm", 160, 120)
    gradient_ppm("thumb.ppm", 80, 60)
    run("cjpeg", "-quality", "90", "-outfile", "main.jpg", "main.ppm")
    run("cjpeg", "-quality", "90", "-outfile", "thumb.jpg", "thumb.ppm")
    run("cjpeg", "-grayscale", "-outfile", "jpeg_grey.jpg", "main.ppm")
    run("convert", "main.jpg", "-colorspace", "CMYK", "jpeg_cmyk.jpg")
    main_jpeg = open("main.jpg", "rb").read()
    thumb = open("thumb.jpg", "rb").read()
    open("jpeg_truncated.jpg", "wb").write(main_jpeg[: len(main_jpeg) * 6 // 10])
    for order, name in (("II", "exif_intel.jpg"), ("MM", "exif_motorola.jpg")):
        with open(name, "wb") as f:
            f.write(b"\xFF\xD8" + segment(0xE1, exif_payload(thumb, order)) + main_jpeg[2:])
    # A comment before the EXIF segment hides it from the EXIF search.
    with open("exif_after_comment.jpg", "wb") as f:
        f.write(b"\xFF\xD8" + segment(0xFE, b"made by a test") +
                segment(0xE1, exif_payload(thumb, "II")) + main_jpeg[2:])
    for tmp in ("p16.ppm", "p2.ppm", "main.ppm", "thumb.ppm", "main.jpg", "thumb.jpg"):
        os.remove(tmp)


if __name__ == "__main__":
    main()
