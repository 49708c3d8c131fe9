// Decodes the PNG screenshots the browser takes: 8-bit grey, grey+alpha, RGB or
// RGBA, not interlaced (what Chromium writes), into RGBA bytes, and a few
// measures of what a picture shows. Anything else throws a PngError naming why.
"use strict";

const zlib = require("zlib");

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// A phone screen at any density fits well inside this; a header past it is a broken file.
const kMaxSide = 16384;
const kChannels = { 0: 1, 2: 3, 4: 2, 6: 4 };

class PngError extends Error {}

function Paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the per-row filters in place: `raw` holds rows of 1 + stride bytes.
function Unfilter(raw, height, stride, bpp) {
    const out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const src = y * (stride + 1) + 1;
        const row = y * stride;
        const up = row - stride;
        for (let x = 0; x < stride; ++x) {
            const value = raw[src + x];
            const a = x >= bpp ? out[row + x - bpp] : 0;
            const b = y > 0 ? out[up + x] : 0;
            const c = x >= bpp && y > 0 ? out[up + x - bpp] : 0;
            let v;
            switch (filter) {
                case 0: v = value; break;
                case 1: v = value + a; break;
                case 2: v = value + b; break;
                case 3: v = value + ((a + b) >> 1); break;
                case 4: v = value + Paeth(a, b, c); break;
                default: throw new PngError(`row ${y} has filter type ${filter}`);
            }
            out[row + x] = v & 0xff;
        }
    }
    return out;
}

// { width, height, rgba: Buffer of width*height*4 }.
function DecodePng(file) {
    if (file.length < kSignature.length || !file.subarray(0, 8).equals(kSignature)) throw new PngError("not a PNG (signature)");
    let offset = 8;
    let header = null;
    const data = [];
    let ended = false;
    while (!ended) {
        if (offset + 8 > file.length) throw new PngError("file ends inside a chunk header");
        const length = file.readUInt32BE(offset);
        const type = file.toString("latin1", offset + 4, offset + 8);
        if (offset + 12 + length > file.length) throw new PngError(`chunk ${type} runs past the end`);
        const body = file.subarray(offset + 8, offset + 8 + length);
        offset += 12 + length;
        if (type === "IHDR") {
            if (length !== 13) throw new PngError("IHDR of the wrong size");
            header = {
                width: body.readUInt32BE(0),
                height: body.readUInt32BE(4),
                depth: body[8],
                colorType: body[9],
                interlace: body[12],
            };
        } else if (type === "IDAT") {
            data.push(body);
        } else if (type === "IEND") {
            ended = true;
        }
    }
    if (!header) throw new PngError("no IHDR");
    const { width, height, depth, colorType, interlace } = header;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) throw new PngError(`size ${width}x${height}`);
    if (depth !== 8) throw new PngError(`bit depth ${depth} (only 8 is read)`);
    if (!(colorType in kChannels)) throw new PngError(`colour type ${colorType} (palettes are not read)`);
    if (interlace !== 0) throw new PngError("interlaced");
    const channels = kChannels[colorType];
    const stride = width * channels;
    let raw;
    try {
        // No more than the rows need: a small file that inflates to gigabytes is refused.
        raw = zlib.inflateSync(Buffer.concat(data), { maxOutputLength: height * (stride + 1) + 1024 });
    } catch (e) {
        throw new PngError(`image data does not inflate: ${e.message}`);
    }
    if (raw.length < height * (stride + 1)) throw new PngError(`image data of ${raw.length} bytes for ${height} rows of ${stride + 1}`);
    const pixels = Unfilter(raw, height, stride, channels);
    const rgba = Buffer.alloc(width * height * 4);
    for (let i = 0, j = 0; i < width * height; ++i, j += channels) {
        const grey = channels <= 2;
        rgba[i * 4] = pixels[j];
        rgba[i * 4 + 1] = grey ? pixels[j] : pixels[j + 1];
        rgba[i * 4 + 2] = grey ? pixels[j] : pixels[j + 2];
        rgba[i * 4 + 3] = channels === 4 ? pixels[j + 3] : channels === 2 ? pixels[j + 1] : 255;
    }
    return { width, height, rgba };
}

// What a picture shows, in numbers a test can hold against "a game is on screen":
// distinct colours (each channel cut to 4 bits), the share of the commonest one,
// the share of near-black pixels, and how far the lower half differs from the
// upper half turned half round (mean per channel, 0..255).
function PictureStats({ width, height, rgba }) {
    const counts = new Map();
    let dark = 0;
    const n = width * height;
    for (let i = 0; i < n; ++i) {
        const r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
        const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
        if (r < 16 && g < 16 && b < 16) ++dark;
    }
    let commonest = 0;
    for (const c of counts.values()) commonest = Math.max(commonest, c);
    let difference = 0;
    const half = Math.floor(height / 2);
    for (let y = 0; y < half; ++y) {
        for (let x = 0; x < width; ++x) {
            const below = ((height - 1 - y) * width + x) * 4;
            const above = (y * width + (width - 1 - x)) * 4;
            for (let k = 0; k < 3; ++k) difference += Math.abs(rgba[below + k] - rgba[above + k]);
        }
    }
    return {
        colours: counts.size,
        commonestShare: commonest / n,
        darkShare: dark / n,
        halvesDifference: difference / (half * width * 3),
    };
}

module.exports = { DecodePng, PictureStats, PngError };
