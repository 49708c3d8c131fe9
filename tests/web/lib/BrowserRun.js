// What the test runner and the perf tool share: the site served, Chromium started
// and connected, and everything stopped again on every way out (normal end, a
// failure, a thrown error, a signal, the overall time limit).
"use strict";

const fs = require("fs");
const path = require("path");
const { ChromiumProcess } = require("./ChromiumProcess");
const { DevToolsClient } = require("./DevToolsClient");
const { StaticServer } = require("./StaticServer");

const kFixture = path.join(__dirname, "..", "fixture");

class BrowserRun {
    constructor(siteDir) {
        this.server = new StaticServer(siteDir);
        this.chromium = new ChromiumProcess();
        this.devtools = null;
        this.site = null;
        this.stopped = false;
        this.cleanup = () => this.Stop();
        // A reader that went away (`| head`) is no reason to crash half way.
        process.stdout.on("error", () => {});
    }

    // SITE_DIR, or --fixture for the harness's own page; null with a usage message.
    static SiteFromArgs(argv, usage) {
        const arg = argv[2];
        if (arg === "--fixture") return kFixture;
        if (!arg || arg.startsWith("-") || argv.length > 3) {
            process.stderr.write(usage);
            return null;
        }
        if (!fs.existsSync(path.join(arg, "index.html"))) {
            process.stderr.write(`${arg}: no index.html there (build the site first)\n`);
            return null;
        }
        return arg;
    }

    async Start() {
        process.on("exit", this.cleanup);
        for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
            process.on(signal, () => {
                this.Stop();
                process.exit(128 + (signal === "SIGINT" ? 2 : signal === "SIGTERM" ? 15 : 1));
            });
        }
        this.site = await this.server.Start();
        const endpoint = await this.chromium.Start();
        this.devtools = await DevToolsClient.Connect(endpoint);
    }

    // Fails the whole run after `ms`, whatever is hanging.
    Deadline(ms, onTimeout) {
        const timer = setTimeout(() => {
            onTimeout();
            this.Stop();
            process.exit(1);
        }, ms);
        timer.unref();
    }

    Stop() {
        if (this.stopped) return;
        this.stopped = true;
        if (this.devtools) this.devtools.Close();
        this.chromium.Stop();
        this.server.Stop();
    }
}

// Rejects after `ms` with a message naming what took too long.
function WithTimeout(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms / 1000} s`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

module.exports = { BrowserRun, WithTimeout };
