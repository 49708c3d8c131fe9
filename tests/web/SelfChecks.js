// Checks of the harness's own parts, run by `tests/web/run --fixture` before the
// browser tests: the PNG decoder against pictures encoded here with each row
// filter, its refusals, the picture rules against blank screens, and the
// WebSocket framing at each length encoding; then, with the browser, that a
// page's errors of every kind are heard.
"use strict";

const zlib = require("zlib");
const { DecodePng, PictureStats, PngError } = require("./lib/PngImage");
const { ByteQueue, TakeFrame } = require("./lib/WebSocketClient");
const { PictureFaults } = require("./WebTests");

function Check(condition, reason) {
    if (!condition) throw new Error(reason);
}

// What `fn` throws, or null.
function Thrown(fn) {
    try {
        fn();
    } catch (e) {
        return e;
    }
    return null;
}

function Chunk(type, body) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    // The decoder does not check CRCs; zeros stand in.
    return Buffer.concat([length, Buffer.from(type, "latin1"), body, Buffer.alloc(4)]);
}

// A PNG of `pixels` (width*height*channels bytes), row y filtered with filters[y % n].
function EncodePng(width, height, colorType, channels, pixels, filters) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;
    header[9] = colorType;
    const stride = width * channels;
    const rows = [];
    for (let y = 0; y < height; ++y) {
        const filter = filters[y % filters.length];
        const row = Buffer.alloc(stride + 1);
        row[0] = filter;
        for (let x = 0; x < stride; ++x) {
            const at = (yy, xx) => (yy >= 0 && xx >= 0 ? pixels[yy * stride + xx] : 0);
            const a = at(y, x - channels), b = at(y - 1, x), c = at(y - 1, x - channels);
            const p = a + b - c;
            const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
            const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
            row[x + 1] = (pixels[y * stride + x] - predictor) & 0xff;
        }
        rows.push(row);
    }
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    return Buffer.concat([signature, Chunk("IHDR", header), Chunk("IDAT", zlib.deflateSync(Buffer.concat(rows))), Chunk("IEND", Buffer.alloc(0))]);
}

function NoisePixels(count, seed) {
    const out = Buffer.alloc(count);
    let s = seed;
    for (let i = 0; i < count; ++i) {
        s = (s * 1103515245 + 12345) >>> 0;
        out[i] = s >>> 24;
    }
    return out;
}

function PngDecodesEveryFilterAndColourType() {
    const cases = [
        { colorType: 6, channels: 4, name: "RGBA" },
        { colorType: 2, channels: 3, name: "RGB" },
        { colorType: 0, channels: 1, name: "grey" },
        { colorType: 4, channels: 2, name: "grey+alpha" },
    ];
    for (const { colorType, channels, name } of cases) {
        const width = 7, height = 10;
        const pixels = NoisePixels(width * height * channels, colorType + 1);
        const image = DecodePng(EncodePng(width, height, colorType, channels, pixels, [0, 1, 2, 3, 4]));
        Check(image.width === width && image.height === height, `${name}: size ${image.width}x${image.height}`);
        for (let i = 0; i < width * height; ++i) {
            const p = pixels.subarray(i * channels, (i + 1) * channels);
            const want = channels >= 3 ? [p[0], p[1], p[2], channels === 4 ? p[3] : 255] : [p[0], p[0], p[0], channels === 2 ? p[1] : 255];
            const got = [...image.rgba.subarray(i * 4, i * 4 + 4)];
            Check(got.every((v, k) => v === want[k]), `${name}: pixel ${i} is ${got}, wanted ${want}`);
        }
    }
}

function PngRefusesBrokenFiles() {
    const good = EncodePng(4, 4, 6, 4, NoisePixels(64, 9), [4]);
    // The first row's filter byte sits first in the inflated data: a 9 there.
    const rows = Buffer.alloc(4 * 17);
    rows[0] = 9;
    const header = good.subarray(8, 8 + 25);
    const withBadFilter = Buffer.concat([good.subarray(0, 8), header, Chunk("IDAT", zlib.deflateSync(rows)), Chunk("IEND", Buffer.alloc(0))]);
    const cases = [
        { name: "truncated", file: good.subarray(0, good.length - 20), says: "past the end" },
        { name: "not a PNG", file: Buffer.from("GIF89a......"), says: "signature" },
        { name: "bad filter", file: withBadFilter, says: "filter type 9" },
        { name: "empty", file: Buffer.alloc(0), says: "signature" },
    ];
    for (const { name, file, says } of cases) {
        const error = Thrown(() => DecodePng(file));
        Check(error instanceof PngError && error.message.includes(says), `${name}: ${error ? error.message : "decoded"}`);
    }
}

// Pictures of 60 x 100 made by `colourAt(x, y)` (y from the top).
function Picture(colourAt) {
    const width = 60, height = 100;
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x) {
            const [r, g, b] = colourAt(x, y);
            rgba.set([r, g, b, 255], (y * width + x) * 4);
        }
    return { width, height, rgba };
}

function PictureRulesTellAGameFromABlankScreen() {
    const cases = [
        { name: "flat blue", colourAt: () => [20, 40, 200], game: false },
        { name: "black", colourAt: () => [0, 0, 0], game: false },
        // Rich but the same both ways round: a stuck, mirrored frame, not two players.
        { name: "half-turn symmetric", colourAt: (x, y) => { const d = Math.abs(y - 49.5) * 5 + Math.abs(x - 29.5); return [d % 256, (d * 3) % 256, 128]; }, game: false },
        { name: "varied and lopsided", colourAt: (x, y) => [(x * 4) % 256, (y * 2) % 256, y < 50 ? 200 : 40], game: true },
    ];
    for (const { name, colourAt, game } of cases) {
        const faults = PictureFaults(PictureStats(Picture(colourAt)));
        Check((faults.length === 0) === game, `${name}: ${faults.length ? faults.join("; ") : "taken for a game"}`);
    }
}

// A server frame (never masked).
function ServerFrame(fin, opcode, payload) {
    let header;
    if (payload.length < 126) header = Buffer.from([0, payload.length]);
    else if (payload.length < 65536) {
        header = Buffer.from([0, 126, 0, 0]);
        header.writeUInt16BE(payload.length, 2);
    } else {
        header = Buffer.alloc(10);
        header[1] = 127;
        header.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    header[0] = (fin ? 0x80 : 0) | opcode;
    return Buffer.concat([header, payload]);
}

function WebSocketFramesOfEveryLength() {
    for (const length of [0, 125, 126, 65535, 65536, 300000]) {
        const payload = NoisePixels(length, length + 3);
        const bytes = ServerFrame(true, 1, payload);
        const queue = new ByteQueue();
        // Fed in awkward pieces: the header itself split.
        let frame = null;
        for (let at = 0; at < bytes.length; at += 7919) {
            queue.Push(bytes.subarray(at, Math.min(bytes.length, at + 7919)));
            const got = TakeFrame(queue);
            Check(!frame || !got, `length ${length}: two frames out of one`);
            frame = frame || got;
        }
        Check(frame && frame.fin && frame.opcode === 1 && frame.payload.equals(payload), `length ${length}: frame not read back whole`);
        Check(queue.length === 0, `length ${length}: ${queue.length} bytes left over`);
    }
    const masked = new ByteQueue();
    masked.Push(Buffer.from([0x81, 0x80, 1, 2, 3, 4]));
    const refusal = Thrown(() => TakeFrame(masked));
    Check(refusal && refusal.message.includes("masked"), "a masked server frame was taken");
}

// With a browser: the three ways a page shows an error all reach the error list.
async function PageErrorsAreHeard(devtools, site) {
    const { PageSession } = require("./lib/PageSession");
    const errors = [];
    const page = await PageSession.Open(devtools, errors, "misbehave");
    try {
        await page.Navigate(`${site}misbehave.html`);
        const kinds = ["console.error: misbehave: console error", "exception: Error: misbehave: uncaught", "log (network)"];
        const heard = () => kinds.filter((k) => errors.some((e) => e.includes(k)));
        const deadline = Date.now() + 10000;
        while (heard().length < kinds.length && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
        const missed = kinds.filter((k) => !heard().includes(k));
        Check(missed.length === 0, `not heard: ${missed.join(", ")} (heard: ${errors.join(" | ") || "nothing"})`);
    } finally {
        await page.Close();
    }
}

const BrowserSelfChecks = [{ name: "PageSession.HearsEveryKindOfPageError", run: PageErrorsAreHeard }];

const SelfChecks = [
    { name: "PngImage.DecodesEveryFilterAndColourType", run: PngDecodesEveryFilterAndColourType },
    { name: "PngImage.RefusesBrokenFiles", run: PngRefusesBrokenFiles },
    { name: "PictureRules.TellAGameFromABlankScreen", run: PictureRulesTellAGameFromABlankScreen },
    { name: "WebSocketClient.ReadsFramesOfEveryLength", run: WebSocketFramesOfEveryLength },
];

module.exports = { SelfChecks, BrowserSelfChecks, EncodePng };
