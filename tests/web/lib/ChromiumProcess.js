// Debian's Chromium, headless with software WebGL, in a throwaway profile folder:
// started in a process group of its own so that stopping it takes every helper
// process it spawned, and nothing else.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const kChromium = process.env.CHROMIUM || "/usr/bin/chromium";
const kStartTimeoutMs = 20000;

class ChromiumProcess {
    constructor() {
        this.child = null;
        this.profile = null;
        this.stderrTail = "";
        this.exited = false;
    }

    // Starts the browser and resolves with its DevTools browser endpoint (ws://...).
    async Start() {
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "thumbduel-chromium-"));
        const args = [
            "--headless=new",
            "--use-gl=angle",
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            `--user-data-dir=${this.profile}`,
            "--remote-debugging-port=0",
            "--remote-debugging-address=127.0.0.1",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-extensions",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            // A page in a background tab would be throttled: every page here is looked at.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--autoplay-policy=no-user-gesture-required",
            "--window-size=412,915",
            "about:blank",
        ];
        // The sandbox needs user namespaces, which a root shell in a container lacks.
        if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
        this.child = spawn(kChromium, args, { detached: true, stdio: ["ignore", "ignore", "pipe"] });
        this.child.stderr.on("data", (chunk) => {
            this.stderrTail = (this.stderrTail + chunk.toString()).slice(-4000);
        });
        this.child.on("exit", () => {
            this.exited = true;
        });
        this.child.on("error", (e) => {
            this.exited = true;
            this.stderrTail += `\ncould not start ${kChromium}: ${e.message}`;
        });
        return this.WaitForEndpoint();
    }

    // Chromium writes the port it chose and the browser's path to DevToolsActivePort.
    async WaitForEndpoint() {
        const file = path.join(this.profile, "DevToolsActivePort");
        const deadline = Date.now() + kStartTimeoutMs;
        while (Date.now() < deadline) {
            if (this.exited) throw new Error(`Chromium exited at start: ${this.stderrTail.trim().split("\n").slice(-3).join(" | ")}`);
            let text = "";
            try {
                text = fs.readFileSync(file, "utf8");
            } catch (e) {
                // Not written yet.
            }
            const [port, browserPath] = text.split("\n");
            if (port && browserPath) return `ws://127.0.0.1:${port.trim()}${browserPath.trim()}`;
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        throw new Error(`Chromium gave no DevTools port within ${kStartTimeoutMs} ms`);
    }

    // Kills the whole process group and removes the profile; safe to call twice and
    // from an exit handler (everything here is synchronous).
    Stop() {
        if (this.child && !this.exited && this.child.pid) {
            try {
                process.kill(-this.child.pid, "SIGKILL");
            } catch (e) {
                // Already gone.
            }
        }
        this.exited = true;
        if (this.profile) {
            try {
                fs.rmSync(this.profile, { recursive: true, force: true });
            } catch (e) {
                // A helper still writing into it; the folder is under the system's temp.
            }
            this.profile = null;
        }
    }
}

module.exports = { ChromiumProcess };
