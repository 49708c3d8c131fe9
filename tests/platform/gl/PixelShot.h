// Shared helpers of the renderer's pixel tests: a small scene runs under the
// offscreen driver, the last frame is written as a PNG, and the test reads the PNG
// back and looks at its pixels (what was drawn, not a stored image).
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sdl/DesktopSession.h"
#include "platform/gl/GlRenderer.h"
#include "platform/ui/UI.h"
#include "tests/platform/sdl/SdlTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace td::testing {


inline const Color kSky = Color(0.1f, 0.5f, 0.2f);

// A sky of one colour, so the backdrop is easy to recognise at the edges.
inline void PlainSky(World& world) {
    auto sky = MakeMaterial("Plain", Color::Black(), ShaderKind::Sky);
    sky->SetColor("_SkyTop", kSky);
    sky->SetColor("_SkyHorizon", kSky);
    sky->SetColor("_SkyBottom", kSky);
    sky->SetColor("_SkyAccent", Color::Black());
    world.renderSettings().skybox = sky;
}

// A sky red below the horizon and blue above, to tell which way a backdrop faces.
inline void SplitSky(World& world) {
    auto sky = MakeMaterial("Split", Color::Black(), ShaderKind::Sky);
    sky->SetColor("_SkyTop", Color(0, 0, 1));
    sky->SetColor("_SkyHorizon", Color(0.5f, 0, 0.5f));
    sky->SetColor("_SkyBottom", Color(1, 0, 0));
    sky->SetColor("_SkyAccent", Color::Black());
    world.renderSettings().skybox = sky;
}

inline Camera& AddCamera(World& world, const char* name, Vec3 position, Vec3 euler, Rect viewport) {
    auto& go = world.CreateObject(name);
    go.transform.localPosition = position;
    go.transform.SetEulerAngles(euler);
    auto& cam = go.AddComponent<Camera>();
    cam.viewport = viewport;
    return cam;
}

inline GameObject& AddShape(World& world, const char* name, PrimitiveMesh mesh, Vec3 position, MaterialPtr material) {
    auto& go = world.CreateObject(name);
    go.transform.localPosition = position;
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = std::move(material);
    return go;
}

inline MaterialPtr Flat(const char* name, Color c) { return MakeMaterial(name, c, ShaderKind::Unlit); }

// Seats the players side by side before the first frame, as F2 does (for a screen
// shared by two, in a window wider than tall).
inline void SeatSideBySide() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F2;
    SDL_PushEvent(&e);
}

// The PNG at `path`, as RGB; empty (with a failure) when there is none.
inline Picture ReadPicture(const std::string& path) {
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &n, 3);
    if (!data) {
        ADD_FAILURE() << "the screenshot was not written";
        return pic;
    }
    pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
    stbi_image_free(data);
    return pic;
}

// Runs `build` as the start scene for `frames` frames and returns the last frame.
// `configure` sees the open session; `beforeFrame(n)` runs before frame n (from 1);
// `layerRedraws`, when given, gets the sky layer's redraws frame by frame.
inline Picture Shoot(const std::function<void(World&)>& build, const std::function<void(DesktopSession&)>& configure = {}, int frames = 3,
              int width = 320, int height = 240, const std::function<void(int)>& beforeFrame = {},
              std::vector<int>* layerRedraws = nullptr) {
    UseHeadlessDrivers();
    World world;
    world.log().echo = false;
    world.scenes().Register("PixelScene", build);
    DesktopOptions options;
    options.width = width;
    options.height = height;
    options.frames = frames;
    options.fixedDt = 1.0 / 60;
    options.startScene = "PixelScene";
    options.screenshotPath = TempPath("pixels.png");
    Picture pic;
    {
        DesktopSession session(world);
        session.vsync = false;
        if (!session.Open(options)) {
            ADD_FAILURE() << "the offscreen window did not open";
            return pic;
        }
        if (configure) configure(session);
        for (int frame = 1;; ++frame) {
            if (beforeFrame) beforeFrame(frame);
            bool more = session.Frame();
            if (layerRedraws) layerRedraws->push_back(session.renderer().stats().skyLayerDraws);
            if (!more) break;
        }
        session.Close();
    }
    pic = ReadPicture(options.screenshotPath);
    // TD_KEEP_TEST_SHOTS=1 keeps the PNG (named after the test) for a look by eye.
    if (std::getenv("TD_KEEP_TEST_SHOTS")) {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::rename(options.screenshotPath.c_str(), TempPath(std::string(info->name()) + ".png").c_str());
    } else {
        std::remove(options.screenshotPath.c_str());
    }
    return pic;
}

// The plain sky seen by one camera, and a canvas of 320 x 240 reference pixels over it.
inline GameObject& CanvasOverPlainSky(World& world) {
    PlainSky(world);
    AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {320, 240};
    return canvas;
}

// A UI element under `canvas`, anchored and pivoted at `anchor` (0..1 of its
// parent), `size` reference pixels, moved by `position` from its anchor.
inline GameObject& PlaceUi(World& world, GameObject& canvas, const char* name, Vec2 anchor, Vec2 size, Vec2 position = {0, 0}) {
    auto& go = world.CreateObject(name, &canvas.transform);
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

inline bool Near(Color a, Color b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

inline bool Reddish(Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
inline bool Bluish(Color c) { return c.b > 0.6f && c.r < 0.3f && c.g < 0.4f; }


}  // namespace td::testing
