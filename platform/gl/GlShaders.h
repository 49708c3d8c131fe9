// GLSL 330 core sources of the desktop renderer: lit/unlit meshes with dissolve,
// procedural skies, glowing particle billboards, the glow (blur, add) passes, the UI and
// the sky layer's put-back.
#pragma once

namespace td::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyBakeFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Defines for the programs that share the screen-quad input layout (put in with WithDefines).
extern const char* const kQuadLayout;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kHaloVertex;
extern const char* const kHaloFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;
extern const char* const kLayerFragment;
extern const char* const kRestoreVertex;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace td::shaders
