// The browser's own features, each behind a short piece of JavaScript.
#include "platform/web/Browser.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace {

// The status object is reused if the page has already made it, so an onstate handler installed
// before this code runs is kept. Both fields are stored before the handler is called, so a handler
// that reads the object sees the new state.
EM_JS(void, JsSetPageState, (const char* state, const char* error), {
    const page = (window.ThumbDuel = window.ThumbDuel || {});
    page.state = UTF8ToString(state);
    page.error = UTF8ToString(error);
    if (page.onstate) page.onstate(page.state, page.error);
});

EM_JS(void, JsSetFramesDrawn, (double frames), { (window.ThumbDuel = window.ThumbDuel || {}).frames = frames; });

EM_JS(void, JsSetFirstFrameMs, (double ms), { (window.ThumbDuel = window.ThumbDuel || {}).firstFrameMs = ms; });

EM_JS(double, JsNowMs, (), { return performance.now(); });

// A malloc'd UTF-8 copy of the value, or 0 when the key is missing or storage is off.
EM_JS(char*, JsStorageGet, (const char* key), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (value === null) return 0;
    const bytes = lengthBytesUTF8(value) + 1;
    const out = _malloc(bytes);
    stringToUTF8(value, out, bytes);
    return out;
});

// 0 on success; else a malloc'd message.
EM_JS(char*, JsStorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        // A null pointer is the success signal. Failure returns an allocated message, which the
        // C++ side must free.
        return 0;
    } catch (e) {
        // An exception with a name gives "name: message", such as "QuotaExceededError: ..." when
        // storage is full; any other thrown value is turned into text as it is.
        const text = String(e && e.name ? e.name + ": " + e.message : e);
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte: "é" is 2 bytes
        // long and needs 3.
        const bytes = lengthBytesUTF8(text) + 1;
        const out = _malloc(bytes);
        stringToUTF8(text, out, bytes);
        return out;
    }
});

// The browser's answer is not reported back; a rejected promise is swallowed so it does not
// surface as an unhandled error.
EM_JS(void, JsAskForPersistentStorage, (), {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});

// Browsers refuse (and complain about) vibration before the player has touched the page.
EM_JS(void, JsVibrate, (int ms), {
    if (!navigator.vibrate || (navigator.userActivation && !navigator.userActivation.hasBeenActive)) return;
    try { navigator.vibrate(ms); } catch (e) {}
});

// The lock is asked for again when the page comes back into view (the browser drops
// it whenever the page is hidden).
EM_JS(void, JsKeepScreenAwake, (int on), {
    const page = (window.ThumbDuel = window.ThumbDuel || {});
    page.wantAwake = !!on;
    const request = () => {
        if (!page.wantAwake || page.wakeLock || !navigator.wakeLock || document.visibilityState !== "visible") return;
        navigator.wakeLock.request("screen").then((lock) => {
            page.wakeLock = lock;
            lock.addEventListener("release", () => { if (page.wakeLock === lock) page.wakeLock = null; });
            if (!page.wantAwake) { lock.release().catch(() => {}); }
        }).catch(() => {});
    };
    if (!page.wakeListener) {
        // One listener serves the page however often this is called. It reads page.wantAwake
        // rather than the argument, so the first call's closure still follows later on and off
        // calls.
        page.wakeListener = true;
        document.addEventListener("visibilitychange", request);
    }
    if (on) request();
    else if (page.wakeLock) { const lock = page.wakeLock; page.wakeLock = null; lock.release().catch(() => {}); }
});

EM_JS(void, JsOpenAddress, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// `out` must have room for three doubles. It is a byte address, while HEAPF64 is indexed in 8-byte
// steps: address 4096 gives slots 512, 513 and 514.
EM_JS(void, JsMeasureCanvas, (double* out), {
    const canvas = Module.canvas || document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    HEAPF64[(out >> 3) + 0] = box.width;
    HEAPF64[(out >> 3) + 1] = box.height;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
});

// A name present without a value gives an allocated empty string, a missing one gives 0. If the
// name is repeated, the first value is returned.
EM_JS(char*, JsQueryValue, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const bytes = lengthBytesUTF8(value) + 1;
    const out = _malloc(bytes);
    stringToUTF8(value, out, bytes);
    return out;
});

// Uses Emscripten's current context if there is one, otherwise asks the canvas. No context, no
// extension or an empty name all end as 0.
EM_JS(char*, JsGpuName, (), {
    const gl = (typeof GLctx !== "undefined" && GLctx) || document.getElementById("canvas").getContext("webgl2");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
    if (!name) return 0;
    const bytes = lengthBytesUTF8(name) + 1;
    const out = _malloc(bytes);
    stringToUTF8(name, out, bytes);
    return out;
});

// Takes ownership of a string allocated with _malloc in the JavaScript above: copies it, then
// frees it. Each such pointer may be passed here only once.
std::optional<std::string> Take(char* text) {
    // Only a null pointer means no value; an empty string is still a value, so a key stored as ""
    // is found.
    if (!text) return std::nullopt;
    std::string s(text);
    std::free(text);
    return s;
}

}  // namespace

namespace td::browser {

void SetPageState(const char* state, const std::string& error) { JsSetPageState(state, error.c_str()); }
void SetFramesDrawn(long frames) { JsSetFramesDrawn(static_cast<double>(frames)); }
void SetFirstFrameMs(double ms) { JsSetFirstFrameMs(ms); }
double NowMs() { return JsNowMs(); }

std::optional<std::string> StorageGet(const std::string& key) { return Take(JsStorageGet(key.c_str())); }

bool StorageSet(const std::string& key, const std::string& value, std::string& why) {
    auto error = Take(JsStorageSet(key.c_str(), value.c_str()));
    if (!error) return true;
    // `why` is written only on failure; after a success it keeps what the caller had in it.
    why = *error;
    return false;
}

void AskForPersistentStorage() { JsAskForPersistentStorage(); }
void Vibrate(int milliseconds) { JsVibrate(milliseconds); }
void KeepScreenAwake(bool on) { JsKeepScreenAwake(on ? 1 : 0); }
void OpenAddress(const std::string& url) { JsOpenAddress(url.c_str()); }

CanvasSize MeasureCanvas() {
    double v[3] = {0, 0, 1};
    JsMeasureCanvas(v);
    // A ratio that is zero, negative or not a number becomes 1; width and height pass through
    // unchanged, so they can be 0 for a canvas that is not laid out.
    return {v[0], v[1], v[2] > 0 ? v[2] : 1};
}

std::string GpuName() { return Take(JsGpuName()).value_or(""); }

std::string QueryValue(const char* name) { return Take(JsQueryValue(name)).value_or(""); }

}  // namespace td::browser
