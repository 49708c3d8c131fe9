// One page under test: a fresh browser context (its own localStorage), a phone's
// screen and touch, the page's errors collected from the moment it opens, and the
// few things a test does to it: load, evaluate, wait, touch, screenshot.
"use strict";

// A phone held upright: 360 x 640 css pixels at density 3 is a 1080 x 1920 screen.
const kPhone = { width: 360, height: 640, deviceScaleFactor: 3 };
const kPollMs = 40;

// Runs in the page before its own scripts: records every value the page gives
// `progress` and `state`, so a test sees the loading bar even when it is quick.
// The page keeps an existing window.ThumbDuel and adds to it.
const kRecorder = `(() => {
    const seen = { progress: [], states: [] };
    const page = {};
    let progress, state;
    Object.defineProperty(page, "progress", { enumerable: true, configurable: true,
        get: () => progress, set: (v) => { progress = v; seen.progress.push(v); } });
    Object.defineProperty(page, "state", { enumerable: true, configurable: true,
        get: () => state, set: (v) => { state = v; seen.states.push(v); } });
    window.ThumbDuel = page;
    Object.defineProperty(window, "__thumbDuelSeen", { value: seen });
    Object.defineProperty(window, "__thumbDuelRecorder", { value: page });
})();`;

class PageSession {
    constructor(devtools, contextId, targetId, sessionId, errors, testName) {
        this.devtools = devtools;
        this.contextId = contextId;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.errors = errors;
        this.testName = testName;
        this.phone = kPhone;
    }

    // `errors` is the run's shared list: each error is pushed as "test: text".
    static async Open(devtools, errors, testName) {
        const { browserContextId } = await devtools.Send("Target.createBrowserContext", { disposeOnDetach: true });
        const { targetId } = await devtools.Send("Target.createTarget", { url: "about:blank", browserContextId });
        const { sessionId } = await devtools.Send("Target.attachToTarget", { targetId, flatten: true });
        const page = new PageSession(devtools, browserContextId, targetId, sessionId, errors, testName);
        page.ListenForErrors();
        await page.Send("Runtime.enable");
        await page.Send("Log.enable");
        await page.Send("Page.enable");
        await page.Send("Emulation.setDeviceMetricsOverride", { ...kPhone, mobile: true });
        await page.Send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 10 });
        await page.Send("Page.addScriptToEvaluateOnNewDocument", { source: kRecorder });
        return page;
    }

    Send(method, params = {}) {
        return this.devtools.Send(method, params, this.sessionId);
    }

    ListenForErrors() {
        const note = (text) => this.errors.push(`${this.testName}: ${text}`);
        this.devtools.On(
            "Runtime.consoleAPICalled",
            ({ type, args }) => {
                if (type !== "error" && type !== "assert") return;
                note(`console.${type}: ${(args || []).map((a) => (a.value !== undefined ? String(a.value) : a.description || a.type)).join(" ")}`);
            },
            this.sessionId,
        );
        this.devtools.On(
            "Runtime.exceptionThrown",
            ({ exceptionDetails: d }) => {
                // The description carries the whole stack: its first line names the error.
                const text = ((d.exception && d.exception.description) || d.text || "").split("\n")[0];
                note(`exception: ${text} (${d.url || "?"}:${d.lineNumber})`);
            },
            this.sessionId,
        );
        this.devtools.On(
            "Log.entryAdded",
            ({ entry }) => {
                if (entry.level === "error") note(`log (${entry.source}): ${entry.text}${entry.url ? " " + entry.url : ""}`);
            },
            this.sessionId,
        );
    }

    // A slow line (bytes per second), so that a load shows its progress on the way.
    async ThrottleDownload(bytesPerSecond) {
        await this.Send("Network.enable");
        await this.Send("Network.emulateNetworkConditions", { offline: false, latency: 10, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond });
    }

    async Navigate(url) {
        const answer = await this.Send("Page.navigate", { url });
        if (answer.errorText) throw new Error(`loading ${url}: ${answer.errorText}`);
    }

    async Reload() {
        await this.Send("Page.reload", { ignoreCache: true });
    }

    // The value of a page expression (promises awaited); throws with the page's message.
    async Evaluate(expression) {
        const { result, exceptionDetails } = await this.Send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (exceptionDetails) {
            const text = (exceptionDetails.exception && exceptionDetails.exception.description) || exceptionDetails.text;
            throw new Error(`page: ${text.split("\n")[0]} (in ${expression.slice(0, 60)})`);
        }
        return result.value;
    }

    // Polls until the expression is truthy; returns its value, or throws naming `what`.
    async WaitFor(expression, timeoutMs, what) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            let value;
            try {
                value = await this.Evaluate(expression);
            } catch (e) {
                // A page between documents (a reload) has nothing to evaluate in yet.
                value = undefined;
            }
            if (value) return value;
            if (Date.now() > deadline) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
            await new Promise((resolve) => setTimeout(resolve, kPollMs));
        }
    }

    // Waits for the game to be running. A page that reports failure, or one that has
    // loaded whole and still never set ThumbDuel.state after 5 s (no game page at
    // all), ends the wait at once.
    async WaitUntilRunning(timeoutMs) {
        const state = await this.WaitFor(
            `(() => {
                const t = window.ThumbDuel, seen = window.__thumbDuelSeen;
                if (t && (t.state === "running" || t.state === "failed")) return t.state + ":" + (t.error || "");
                if (document.readyState === "complete" && seen && !seen.states.length && performance.now() > 5000) return "silent:";
                return false;
            })()`,
            timeoutMs,
            "ThumbDuel.state reaching \"running\"",
        );
        if (state.startsWith("failed")) throw new Error(`the page failed: ${state.slice(7)}`);
        if (state.startsWith("silent")) throw new Error("the page loaded but never set ThumbDuel.state");
    }

    // Resolves once the page has drawn `frames` frames, checking at each of its frames.
    async WaitForFrame(frames, timeoutMs) {
        const ok = await this.Evaluate(`new Promise((resolve) => {
            const end = performance.now() + ${timeoutMs};
            const check = () => {
                if (ThumbDuel.frames >= ${frames}) resolve(true);
                else if (performance.now() > end) resolve(false);
                else requestAnimationFrame(check);
            };
            check();
        })`);
        if (!ok) throw new Error(`frame ${frames} not drawn within ${timeoutMs / 1000} s (at ${await this.Evaluate("ThumbDuel.frames")})`);
    }

    // A touch event at the game's screen points ({id, x, y}, y from the bottom of a
    // 1080 x 1920 screen). `changed` lists the fingers that land (touchStart), move
    // (touchMove) or lift (touchEnd, touchCancel); the browser keeps the others down.
    async Touch(type, changed) {
        const cssX = (x) => (x / (kPhone.width * kPhone.deviceScaleFactor)) * kPhone.width;
        const cssY = (y) => (1 - y / (kPhone.height * kPhone.deviceScaleFactor)) * kPhone.height;
        const touchPoints = changed.map(({ id, x, y }) => ({ id, x: cssX(x), y: cssY(y), radiusX: 6, radiusY: 6, force: 1 }));
        await this.Send("Input.dispatchTouchEvent", { type, touchPoints });
    }

    async Screenshot() {
        const { data } = await this.Send("Page.captureScreenshot", { format: "png" });
        return Buffer.from(data, "base64");
    }

    async Close() {
        try {
            await this.devtools.Send("Target.closeTarget", { targetId: this.targetId });
            await this.devtools.Send("Target.disposeBrowserContext", { browserContextId: this.contextId });
        } catch (e) {
            // The browser is going away anyway.
        }
    }
}

module.exports = { PageSession, kPhone };
