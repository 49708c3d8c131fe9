// What the web backend asks of the browser itself, beyond WebGL and input events:
// the page's status object, the local storage, vibration, keeping the screen awake,
// opening an address, the canvas's size. Each is a few lines of JavaScript
// (Browser.cpp); every one is safe to call where the browser lacks the feature.
#pragma once

#include <optional>
#include <string>

namespace td::browser {

// window.ThumbDuel.state / error / frames / firstFrameMs, read by the page and tests.
void SetPageState(const char* state, const std::string& error = "");
void SetFramesDrawn(long frames);
void SetFirstFrameMs(double ms);
// Milliseconds since the page began to load (performance.now()).
double NowMs();

// localStorage: nullopt when the key is missing or the storage cannot be read.
std::optional<std::string> StorageGet(const std::string& key);
// One setItem: the browser writes the value whole or not at all. False when the
// storage refuses it (full, or switched off); `why` says what the browser said.
bool StorageSet(const std::string& key, const std::string& value, std::string& why);
// Asks the browser to keep this site's storage when space runs low.
void AskForPersistentStorage();

// navigator.vibrate, where it exists, once the player has touched the page.
void Vibrate(int milliseconds);
// A screen wake lock while `on` (where the browser allows it); released when off.
void KeepScreenAwake(bool on);
// Opens an address in a new tab (the caller checks it is http or https).
void OpenAddress(const std::string& url);

// The canvas's size in CSS pixels and the device pixel ratio.
struct CanvasSize {
    double cssWidth = 0, cssHeight = 0, pixelRatio = 1;
};
CanvasSize MeasureCanvas();
// The graphics device behind WebGL where the browser tells it (its debug renderer
// info), else "".
std::string GpuName();
// The URL's query value for `name` ("" when missing).
std::string QueryValue(const char* name);

}  // namespace td::browser
