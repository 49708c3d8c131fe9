// A WebSocket client (RFC 6455) over Node's http upgrade: the handshake, masked
// client frames, unmasked server frames of any length, fragments, ping and close.
// Text messages only, which is all the browser's DevTools endpoint speaks.
"use strict";

const crypto = require("crypto");
const http = require("http");
const { EventEmitter } = require("events");

const kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
const kOpContinuation = 0x0;
const kOpText = 0x1;
const kOpBinary = 0x2;
const kOpClose = 0x8;
const kOpPing = 0x9;
const kOpPong = 0xa;
// A screenshot of a phone-sized page is a few MB of base64; far past that is a broken stream.
const kMaxMessageBytes = 256 << 20;

// Incoming bytes kept as a list of chunks: a big message arrives in many pieces and
// is joined once, when it is whole.
class ByteQueue {
    constructor() {
        this.chunks = [];
        this.length = 0;
    }
    Push(chunk) {
        this.chunks.push(chunk);
        this.length += chunk.length;
    }
    // The first `n` bytes, joined, without taking them.
    Peek(n) {
        if (this.chunks.length > 1 && this.chunks[0].length < n) this.chunks = [Buffer.concat(this.chunks)];
        return this.chunks[0].subarray(0, n);
    }
    Take(n) {
        if (n === 0) return Buffer.alloc(0);
        const out = Buffer.from(this.Peek(n));
        this.chunks[0] = this.chunks[0].subarray(n);
        if (this.chunks[0].length === 0) this.chunks.shift();
        this.length -= n;
        return out;
    }
}

// Splits one frame off the front of the queue: null while it is not whole yet.
// Throws on a frame a server may not send.
function TakeFrame(queue) {
    if (queue.length < 2) return null;
    const head = queue.Peek(2);
    const fin = (head[0] & 0x80) !== 0;
    const opcode = head[0] & 0x0f;
    if (head[0] & 0x70) throw new Error("WebSocket frame with reserved bits set");
    if (head[1] & 0x80) throw new Error("WebSocket server frame is masked");
    let length = head[1] & 0x7f;
    let headerBytes = 2;
    if (length === 126) {
        if (queue.length < 4) return null;
        length = queue.Peek(4).readUInt16BE(2);
        headerBytes = 4;
    } else if (length === 127) {
        if (queue.length < 10) return null;
        const big = queue.Peek(10).readBigUInt64BE(2);
        if (big > BigInt(kMaxMessageBytes)) throw new Error(`WebSocket frame of ${big} bytes`);
        length = Number(big);
        headerBytes = 10;
    }
    if (queue.length < headerBytes + length) return null;
    queue.Take(headerBytes);
    return { fin, opcode, payload: queue.Take(length) };
}

// One client frame: always masked, as the protocol asks of clients.
function MakeFrame(opcode, payload) {
    const mask = crypto.randomBytes(4);
    let header;
    if (payload.length < 126) {
        header = Buffer.alloc(2);
        header[1] = 0x80 | payload.length;
    } else if (payload.length < 65536) {
        header = Buffer.alloc(4);
        header[1] = 0x80 | 126;
        header.writeUInt16BE(payload.length, 2);
    } else {
        header = Buffer.alloc(10);
        header[1] = 0x80 | 127;
        header.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    header[0] = 0x80 | opcode;
    const masked = Buffer.alloc(payload.length);
    for (let i = 0; i < payload.length; ++i) masked[i] = payload[i] ^ mask[i & 3];
    return Buffer.concat([header, mask, masked]);
}

// Events: "message" (text), "close" (once, with a reason), "error".
class WebSocketClient extends EventEmitter {
    constructor(socket) {
        super();
        this.socket = socket;
        this.queue = new ByteQueue();
        this.fragments = [];
        this.fragmentBytes = 0;
        this.closed = false;
        socket.on("data", (chunk) => this.OnData(chunk));
        socket.on("close", () => this.Closed("connection closed"));
        socket.on("error", (e) => this.Closed("connection error: " + e.message));
    }

    // Opens `url` (ws://host:port/path); rejects on a refused or wrong handshake.
    static Connect(url, timeoutMs = 10000) {
        return new Promise((resolve, reject) => {
            const target = new URL(url);
            const key = crypto.randomBytes(16).toString("base64");
            const request = http.request({
                host: target.hostname,
                port: target.port,
                path: target.pathname + target.search,
                headers: { Connection: "Upgrade", Upgrade: "websocket", "Sec-WebSocket-Key": key, "Sec-WebSocket-Version": "13" },
                timeout: timeoutMs,
            });
            request.on("timeout", () => request.destroy(new Error("WebSocket handshake timed out")));
            request.on("error", reject);
            request.on("response", (response) => {
                response.resume();
                reject(new Error(`WebSocket handshake answered HTTP ${response.statusCode}`));
            });
            request.on("upgrade", (response, socket, head) => {
                const expected = crypto.createHash("sha1").update(key + kAcceptGuid).digest("base64");
                if (response.headers["sec-websocket-accept"] !== expected) {
                    socket.destroy();
                    reject(new Error("WebSocket handshake with a wrong Sec-WebSocket-Accept"));
                    return;
                }
                socket.setTimeout(0);
                socket.setNoDelay(true);
                const client = new WebSocketClient(socket);
                if (head && head.length) client.OnData(head);
                resolve(client);
            });
            request.end();
        });
    }

    Send(text) {
        if (this.closed) throw new Error("WebSocket is closed");
        this.socket.write(MakeFrame(kOpText, Buffer.from(text, "utf8")));
    }

    Close() {
        if (this.closed) return;
        try {
            this.socket.write(MakeFrame(kOpClose, Buffer.from([0x03, 0xe8])));
        } catch (e) {
            // The socket is already gone: nothing to say goodbye to.
        }
        this.socket.end();
        this.Closed("closed by us");
    }

    Closed(reason) {
        if (this.closed) return;
        this.closed = true;
        this.socket.destroy();
        this.emit("close", reason);
    }

    OnData(chunk) {
        this.queue.Push(chunk);
        try {
            for (let frame = TakeFrame(this.queue); frame; frame = TakeFrame(this.queue)) this.OnFrame(frame);
        } catch (e) {
            this.emit("error", e);
            this.Closed(e.message);
        }
    }

    OnFrame({ fin, opcode, payload }) {
        switch (opcode) {
            case kOpPing:
                this.socket.write(MakeFrame(kOpPong, payload));
                return;
            case kOpPong:
                return;
            case kOpClose:
                this.Closed("closed by the server");
                return;
            case kOpText:
            case kOpBinary:
            case kOpContinuation:
                break;
            default:
                throw new Error(`WebSocket frame with opcode ${opcode}`);
        }
        if (opcode !== kOpContinuation && this.fragments.length) throw new Error("WebSocket message began inside another");
        if (opcode === kOpContinuation && !this.fragments.length) throw new Error("WebSocket continuation without a message");
        this.fragments.push(payload);
        this.fragmentBytes += payload.length;
        if (this.fragmentBytes > kMaxMessageBytes) throw new Error("WebSocket message too large");
        if (!fin) return;
        const whole = Buffer.concat(this.fragments);
        this.fragments = [];
        this.fragmentBytes = 0;
        this.emit("message", whole.toString("utf8"));
    }
}

module.exports = { WebSocketClient, TakeFrame, ByteQueue, MakeFrame };
