// A static file server of the site folder on 127.0.0.1 (a free port), with the MIME
// types a browser insists on (application/wasm for streaming compilation) and a
// tally of the bytes served per file, for the download figures.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const kMimeTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
};


class StaticServer {
    constructor(root) {
        this.root = path.resolve(root);
        this.server = null;
        this.port = 0;
        // path -> bytes sent (all requests); requests that found nothing.
        this.bytesServed = new Map();
        this.missing = [];
    }

    Start() {
        this.server = http.createServer((request, response) => this.Answer(request, response));
        return new Promise((resolve, reject) => {
            this.server.once("error", reject);
            this.server.listen(0, "127.0.0.1", () => {
                this.port = this.server.address().port;
                resolve(`http://127.0.0.1:${this.port}/`);
            });
        });
    }

    Stop() {
        if (!this.server) return;
        this.server.closeAllConnections();
        this.server.close();
        this.server = null;
    }

    ResetTally() {
        this.bytesServed.clear();
        this.missing = [];
    }

    TotalBytesServed() {
        let total = 0;
        for (const bytes of this.bytesServed.values()) total += bytes;
        return total;
    }

    Answer(request, response) {
        let urlPath;
        try {
            urlPath = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        } catch (e) {
            return this.Send(response, 400, "text/plain", Buffer.from("bad path"));
        }
        if (urlPath.endsWith("/")) urlPath += "index.html";
        const file = path.join(this.root, path.normalize(urlPath));
        // Nothing outside the site folder, whatever the path says.
        if (file !== this.root && !file.startsWith(this.root + path.sep)) return this.Send(response, 403, "text/plain", Buffer.from("outside the site"));
        let body;
        try {
            body = fs.readFileSync(file);
        } catch (e) {
            // The browser asks for /favicon.ico whatever the page links: "no content"
            // answers it without a 404 in the page's log.
            if (urlPath === "/favicon.ico") return this.Send(response, 204, "image/x-icon", Buffer.alloc(0));
            this.missing.push(urlPath);
            return this.Send(response, 404, "text/plain", Buffer.from("not found"));
        }
        const type = kMimeTypes[path.extname(file).toLowerCase()] || "application/octet-stream";
        this.bytesServed.set(urlPath, (this.bytesServed.get(urlPath) || 0) + body.length);
        this.Send(response, 200, type, body, request.method === "HEAD");
    }

    Send(response, status, type, body, headOnly = false) {
        // A reload must fetch the files again, as a first visit does.
        response.writeHead(status, { "Content-Type": type, "Content-Length": body.length, "Cache-Control": "no-store" });
        response.end(headOnly ? undefined : body);
    }
}

module.exports = { StaticServer, kMimeTypes };
