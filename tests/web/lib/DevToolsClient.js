// The browser's DevTools protocol over one WebSocket: commands with ids and their
// answers, events, and per-page sessions (flat mode: a session id on each message).
"use strict";

const { WebSocketClient } = require("./WebSocketClient");

// No command the tests send takes long; one that hangs means the browser is stuck.
const kCommandTimeoutMs = 30000;

class DevToolsClient {
    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.pending = new Map();
        // "method" or "sessionId/method" -> listeners.
        this.listeners = new Map();
        this.closedReason = null;
        socket.on("message", (text) => this.OnMessage(text));
        socket.on("close", (reason) => this.OnClose(reason));
        socket.on("error", () => {});
    }

    static async Connect(url) {
        return new DevToolsClient(await WebSocketClient.Connect(url));
    }

    // Resolves with the command's result; rejects with the browser's error text.
    Send(method, params = {}, sessionId = undefined, timeoutMs = kCommandTimeoutMs) {
        if (this.closedReason) return Promise.reject(new Error(`DevTools connection ${this.closedReason} (${method})`));
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method} got no answer in ${timeoutMs} ms`));
            }, timeoutMs);
            this.pending.set(id, { resolve, reject, timer, method });
            this.socket.Send(JSON.stringify(message));
        });
    }

    // Calls `listener(params)` for each event `method` (of that session, if given).
    On(method, listener, sessionId = undefined) {
        const key = sessionId ? `${sessionId}/${method}` : method;
        if (!this.listeners.has(key)) this.listeners.set(key, []);
        this.listeners.get(key).push(listener);
    }

    Close() {
        this.socket.Close();
    }

    OnMessage(text) {
        let message;
        try {
            message = JSON.parse(text);
        } catch (e) {
            return;
        }
        if (message.id !== undefined) {
            const waiting = this.pending.get(message.id);
            if (!waiting) return;
            this.pending.delete(message.id);
            clearTimeout(waiting.timer);
            if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
            else waiting.resolve(message.result || {});
            return;
        }
        const keys = [message.method];
        if (message.sessionId) keys.push(`${message.sessionId}/${message.method}`);
        for (const key of keys) for (const listener of this.listeners.get(key) || []) listener(message.params || {}, message.sessionId);
    }

    OnClose(reason) {
        this.closedReason = reason;
        for (const [, waiting] of this.pending) {
            clearTimeout(waiting.timer);
            waiting.reject(new Error(`DevTools connection ${reason} (${waiting.method})`));
        }
        this.pending.clear();
    }
}

module.exports = { DevToolsClient };
