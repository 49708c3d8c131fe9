// The GLSL sources of the desktop renderer (see GlShaders.h for the list).
#include "platform/gl/GlShaders.h"

namespace td::shaders {

// Every program but the meshes' hands its fragment stage one layout of inputs: a
// smooth position on the quad, sky or screen (vLocal), and flat a colour, a shape
// and a kind. (The bloom passes, drawn only on graphics hardware, read vLocal alone.) A software rasteriser builds triangle set-up code for every layout
// of fragment inputs it meets, about 5 ms each that no shader cache keeps: one
// layout is built once, at start-up, instead of once per program (and a first
// burst of particles in play does not stall a frame). Every component must be
// read for the layouts to match: READ_QUAD_INPUTS does that behind a test that
// never passes (vKind.y is never negative), a compare per pixel. Every component
// written must be a value of its own: the linker drops constants and merges copies.
const char* const kQuadLayout =
    "#define QUAD_OUTPUTS out vec2 vLocal; flat out vec4 vColor; flat out vec4 vShape; flat out vec2 vKind;\n"
    "#define QUAD_INPUTS in vec2 vLocal; flat in vec4 vColor; flat in vec4 vShape; flat in vec2 vKind;\n"
    "#define READ_QUAD_INPUTS(c) if (vKind.y < -1.0) c = vShape + vColor + vLocal.xyxy + vKind.xyxy\n";

// Meshes: the frame's batch, already in the world (see BatchVertex), one draw per
// variant. Lighting is done per vertex (the primitives are low-poly and the plane
// is a grid), a wrapped Lambert with a soft highlight and a faint rim, so the
// fragment stage stays as cheap as a software rasteriser needs. Emission adds on top.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aBase;
layout(location = 3) in vec4 aEmission;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec3 aLocal;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec4 uLightVector[4];  // xyz: direction towards the light, or position; w: 0 directional, 1 point
uniform vec4 uLightColor[4];   // rgb: colour x intensity; w: range of a point light
// The plain variant reads only vColor: a software rasteriser sets up every input of
// every triangle. Emission and the dissolve progress are the same over a body: flat.
// The lit colour is interpolated with perspective: Mesa's clipper gives screen-space
// (noperspective) inputs wrong values on triangles it cuts at the screen's edges (a
// large floor turned half black).
out vec4 vColor;  // rgb: lit colour with emission, a: base alpha
flat out vec4 vEmission;   // rgb: emission, a: dissolve progress
out vec3 vLocal;
void main() {
    vec4 world = vec4(aPosition, 1.0);
    vec3 n = aNormal;
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    vec3 light = uAmbient;
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightVector[i].xyz;
        float attenuation = 1.0;
        if (uLightVector[i].w > 0.5) {
            vec3 d = uLightVector[i].xyz - world.xyz;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            attenuation = clamp(1.0 - dist / max(uLightColor[i].w, 1e-3), 0.0, 1.0);
            attenuation *= attenuation;
        }
        light += uLightColor[i].rgb * (max(dot(n, l) * 0.75 + 0.25, 0.0) * attenuation);
        // Blinn highlight, exponent 16 (or 64 when smooth) by squaring: cheaper than pow.
        float h = max(dot(n, normalize(l + toEye)), 0.0);
        h *= h; h *= h; h *= h; h *= h;
        h = mix(h, h * h * h * h, aParams.z);
        highlight += uLightColor[i].rgb * (h * (0.08 + 0.5 * aParams.z) * attenuation);
    }
    float r = 1.0 - max(dot(n, toEye), 0.0);
    float rim = r * r * r * 0.25;
    vec3 emission = aEmission.rgb;
    vec3 lit = aBase.rgb * light + highlight * (1.0 - min(dot(emission, vec3(0.333)), 0.8)) + aBase.rgb * rim * 0.5;
    // Emission is constant over a body: folded in here, the fragment stage only
    // passes the colour on.
    vColor = vec4(mix(lit, aBase.rgb, aParams.y) + emission * 0.85, aBase.a);
    vEmission = vec4(emission, aParams.x);
    vLocal = aLocal;
    gl_Position = uViewProj * world;
}
)";

// Variants (compiled with defines, since a software rasteriser runs both sides of a
// branch wherever the pixels it shades together disagree): DISSOLVE adds the noise
// cut-out, GLOW writes only what glows.
const char* const kMeshFragment = R"(#version 330 core
in vec4 vColor;
flat in vec4 vEmission;
in vec3 vLocal;
out vec4 oColor;

#ifdef DISSOLVE
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
#endif

void main() {
    vec3 emission = vEmission.rgb;
#ifdef DISSOLVE
    // Dissolve: 0 shows the whole object, 1 none of it; a glowing seam runs ahead.
    float progress = vEmission.a;
    if (progress >= 0.999) discard;
    float n = Noise(vLocal * 5.0) * 0.7 + Noise(vLocal * 13.0) * 0.3;
    if (n < progress) discard;
    float seam = 1.0 - smoothstep(progress, progress + 0.08, n);
#endif
    vec3 glow = emission * 0.8;
    vec3 color = vColor.rgb;
#ifdef DISSOLVE
    vec3 seamColor = (dot(emission, vec3(1.0)) > 0.05 ? emission : vec3(0.4, 0.9, 1.0)) * 2.0;
    glow += seamColor * seam;
    color += seamColor * seam;
#endif
#ifdef GLOW
    // Bodies that do not glow still hide the glow behind them.
    oColor = vec4(glow * vColor.a, 1.0);
#else
    oColor = vec4(color, vColor.a);
#endif
}
)";

// Skies: the backdrop is a function of direction alone (three colour bands and one
// of seven accent patterns, STYLE 0..6, one program each, built when first used),
// baked into a panorama texture when the sky material changes. Drawing it is a
// sphere around the camera on the far plane, after the opaque objects (covered
// pixels are skipped), turned about the vertical by "_Rotation".
// Baked with kFullscreenVertex: vLocal runs over the panorama.
const char* const kSkyBakeFragment = R"(#version 330 core
QUAD_INPUTS  // vLocal.x: azimuth 0..1 around the vertical, y: elevation 0..1 from straight down to straight up
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uAccent;
out vec4 oColor;

float Hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise2(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash2(i), Hash2(i + vec2(1, 0)), f.x), mix(Hash2(i + vec2(0, 1)), Hash2(i + vec2(1, 1)), f.x), f.y);
}

void main() {
    // The texel's azimuth is its direction's (texel centres never reach the poles):
    // no arc tangent, and the styles that use only azimuth and height skip the
    // sines and cosines of the full direction (a software rasteriser pays for each).
    float azimuth = (vLocal.x * 2.0 - 1.0) * 3.14159265, el = (vLocal.y - 0.5) * 3.14159265;
    float y = sin(el);
    vec3 d = vec3(cos(el) * sin(azimuth), y, cos(el) * cos(azimuth));
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.55))
                          : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.45));
    vec2 uv = vec2(azimuth * 3.0, y * 6.0);
    float accent = 0.0;
#if STYLE == 0
    {
        // Stars.
        vec2 st = vec2(azimuth, y) * 36.0;  // square cells near the horizon
        vec2 cell = floor(st);
        float h = Hash2(cell);
        vec2 f = fract(st) - 0.5;
        accent = h > 0.9 ? smoothstep(0.22, 0.0, length(f)) * (0.4 + 0.6 * fract(h * 37.0)) * step(-0.05, y) : 0.0;
    }
#elif STYLE == 1
    {
        // Aurora ribbons.
        float band = sin(azimuth * 4.0 + sin(azimuth * 7.0) * 0.8) * 0.08 + 0.35;
        accent = exp(-pow((y - band) * 9.0, 2.0)) * (0.6 + 0.4 * sin(azimuth * 23.0));
    }
#elif STYLE == 2
    {
        // A low sun with a halo.
        float sun = max(dot(d, normalize(vec3(0.0, 0.12, 1.0))), 0.0);
        accent = pow(sun, 400.0) * 2.0 + pow(sun, 12.0) * 0.5;
    }
#elif STYLE == 3
    {
        // A neon grid below the horizon and a striped sun above it.
        if (y < 0.0) {
            vec2 g = vec2(d.x, d.z) / max(-y, 0.02);
            vec2 grid = abs(fract(g * 0.5) - 0.5);
            // Faded out toward the horizon, where the lines crowd into noise.
            accent = smoothstep(0.06, 0.0, min(grid.x, grid.y)) * smoothstep(0.03, 0.3, -y);
        } else {
            float sun = length(vec2(azimuth, y - 0.15) * vec2(1.0, 1.2));
            accent = step(sun, 0.35) * step(0.5, fract(y * 30.0) + smoothstep(0.3, 0.0, y));
        }
    }
#elif STYLE == 4
    {
        // Nebula clouds.
        float n = Noise2(uv * 1.5) * 0.65 + Noise2(uv * 4.0) * 0.35;
        accent = smoothstep(0.5, 0.95, n) * (1.0 - abs(y)) * 0.8;
    }
#elif STYLE == 5
    {
        // A ringed planet.
        vec2 p = vec2(azimuth - 0.6, y - 0.35);
        float body = smoothstep(0.2, 0.19, length(p));
        float ring = smoothstep(0.02, 0.0, abs(length(p * vec2(1.0, 3.5)) - 0.34)) * (1.0 - body * step(0.0, p.y));
        accent = body * (0.5 + 0.5 * p.y / 0.2) + ring;
    }
#else
    {
        // Rays from the horizon.
        accent = smoothstep(0.6, 1.0, sin(azimuth * 12.0)) * exp(-abs(y) * 3.0);
    }
#endif
    oColor = vec4(color + uAccent * accent, 1.0);
    READ_QUAD_INPUTS(oColor);
}
)";

const char* const kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjNoTranslation;
QUAD_OUTPUTS
void main() {
    vec4 p = uViewProjNoTranslation * vec4(aDirection, 1.0);
    vLocal = aUv;
    vColor = vec4(aDirection, p.z);
    vShape = vec4(aDirection * 0.5, p.w);
    vKind = aUv * 0.5;
    // On the far plane: behind everything, drawn only where nothing else is.
    gl_Position = p.xyww;
}
)";

const char* const kSkyFragment = R"(#version 330 core
QUAD_INPUTS
uniform sampler2D uSky;
out vec4 oColor;
void main() {
    oColor = vec4(texture(uSky, vLocal).rgb, 1.0);
    READ_QUAD_INPUTS(oColor);
}
)";

// Particles: camera-facing discs, blended additively, glowing.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aCenterSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
QUAD_OUTPUTS
void main() {
    vec2 corner = aCorner * 2.0 - 1.0;
    vec3 world = aCenterSize.xyz + (uRight * corner.x + uUp * corner.y) * aCenterSize.w * 0.5;
    vLocal = corner;
    vColor = aColor;  // one colour per particle
    vShape = aCenterSize;
    vKind = aCorner;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
QUAD_INPUTS
uniform float uBrightness;
out vec4 oColor;
void main() {
    float r2 = dot(vLocal, vLocal);
    if (r2 > 1.0) discard;
    float a = exp(-r2 * 3.5) * vColor.a;
    oColor = vec4(vColor.rgb * a * uBrightness, 1.0);
    READ_QUAD_INPUTS(oColor);
}
)";

// Halos: the glow of emissive bodies on a software rasteriser, where a blur of
// the whole picture costs more than the frame. Each glowing body gets one soft,
// additive, camera-facing shape: a disc for compact bodies, a tube along the long
// axis for bars and grid lines. No texture reads: the falloff is computed.
const char* const kHaloVertex = R"(#version 330 core
layout(location = 0) in vec4 aStartRadius;  // xyz: one end of the glowing segment, w: halo radius
layout(location = 1) in vec4 aEnd;          // xyz: the other end (equal to the start for a disc); w: 1 for a halo in a plane
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uCameraUp;
// vLocal: x along the segment, y across, in halo radii; vColor: one colour per halo;
// vShape.x: the segment's half length in halo radii.
QUAD_OUTPUTS
void main() {
    vec2 corner = aCorner * 2.0 - 1.0;
    float r = aStartRadius.w;
    vColor = aColor;
    vKind = aCorner;
    if (aEnd.w > 0.5) {
        // A halo lying in a plane (the glow of a flat disc on the floor): aEnd.xyz
        // is the plane's normal. The renderer finds the same corners (NoteDrawnHalo).
        vec3 n = normalize(aEnd.xyz);
        vec3 u = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
        vec3 v = cross(n, u);
        vLocal = corner;
        vShape = vec4(0.0, r, 0.0, 1.0);
        gl_Position = uViewProj * vec4(aStartRadius.xyz + (u * corner.x + v * corner.y) * r, 1.0);
        return;
    }
    vec3 a = aStartRadius.xyz, b = aEnd.xyz;
    vec3 center = (a + b) * 0.5;
    vec3 axis = b - a;
    float len = length(axis);
    vec3 toEye = normalize(uCameraPosition - center);
    vec3 along = len > 1e-4 ? axis / len : normalize(cross(uCameraUp, toEye));
    vec3 across = cross(along, toEye);
    float acrossLen = length(across);
    across = acrossLen > 1e-4 ? across / acrossLen : uCameraUp;
    float halfLength = len * 0.5;
    vec3 world = center + along * corner.x * (halfLength + r) + across * corner.y * r;
    vLocal = vec2(corner.x * (halfLength + r), corner.y * r) / r;
    vShape = vec4(halfLength / r, r, len, 0.0);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kHaloFragment = R"(#version 330 core
QUAD_INPUTS
out vec4 oColor;
void main() {
    float d = length(vec2(max(abs(vLocal.x) - vShape.x, 0.0), vLocal.y));
    // Nothing added past the rim. Not discarded: a shader that never discards lets
    // a software rasteriser test depth before shading, and most of a halo lies
    // behind the body it surrounds.
    float a = max(1.0 - d, 0.0);
    a *= a;
    oColor = vec4(vColor.rgb * a, 1.0);
    READ_QUAD_INPUTS(oColor);
}
)";

// Glow: the quarter-size glow target is blurred both ways and added to the picture
// (uTurned as in kRestoreVertex; left 0 by the passes into targets of their own).
const char* const kFullscreenVertex = R"(#version 330 core
QUAD_OUTPUTS
uniform float uTurned;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vLocal = p;
    vColor = vec4(p * 0.5, p * 0.25);
    vShape = vec4(p * 2.0, p * 4.0);
    vKind = p * 3.0;
    gl_Position = vec4((p * 2.0 - 1.0) * (1.0 - 2.0 * uTurned), 0.0, 1.0);
}
)";

const char* const kBlurFragment = R"(#version 330 core
in vec2 vLocal;
uniform sampler2D uSource;
uniform vec2 uStep;  // texel offset along the blur direction
out vec4 oColor;
void main() {
    // Nine taps folded into five bilinear reads.
    vec3 sum = texture(uSource, vLocal).rgb * 0.227027;
    sum += (texture(uSource, vLocal + uStep * 1.384615).rgb + texture(uSource, vLocal - uStep * 1.384615).rgb) * 0.316216;
    sum += (texture(uSource, vLocal + uStep * 3.230769).rgb + texture(uSource, vLocal - uStep * 3.230769).rgb) * 0.070270;
    oColor = vec4(sum, 1.0);
}
)";

const char* const kCompositeFragment = R"(#version 330 core
in vec2 vLocal;
uniform sampler2D uGlow;
uniform float uGlowStrength;
out vec4 oColor;
void main() {
    // Added onto the picture (blend one, one).
    oColor = vec4(texture(uGlow, vLocal).rgb * uGlowStrength, 1.0);
}
)";

// Boxes of the screen put back from a picture of the same size (the sky layer),
// drawn with kLayerFragment: vLocal is the pixel position. uTurned (1 or 0): drawn
// as the upper half of a screen seated side by side, turned half a turn.
const char* const kRestoreVertex = R"(#version 330 core
layout(location = 0) in vec4 aBox;  // x0, y0, x1, y1 in screen pixels
layout(location = 1) in vec2 aCorner;
uniform vec2 uScreen;
uniform float uTurned;
QUAD_OUTPUTS
void main() {
    vec2 p = mix(aBox.xy, aBox.zw, aCorner);
    vLocal = p;
    vColor = aBox;
    vShape = aBox;
    vKind = aCorner;
    gl_Position = vec4((p / uScreen * 2.0 - 1.0) * (1.0 - 2.0 * uTurned), 0.0, 1.0);
}
)";

const char* const kLayerFragment = R"(#version 330 core
QUAD_INPUTS
uniform sampler2D uFrame;
out vec4 oColor;
void main() {
    oColor = texelFetch(uFrame, ivec2(vLocal), 0);
    READ_QUAD_INPUTS(oColor);
}
)";

// UI: every element is a quad in screen pixels. Shapes are drawn from a signed
// distance in the element's own units (rounded corners, circles, outlines stay
// crisp at any scale and rotation); text samples a glyph atlas.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;   // screen pixels, y up
layout(location = 1) in vec2 aLocal;      // element units from its centre, or atlas uv for text
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;      // half width, half height, corner radius, outline (element units)
layout(location = 4) in vec2 aKind;       // x: 0 shape, 1 text, 2 large plain rectangle; y: element units per pixel
uniform vec2 uScreen;
uniform float uTurned;  // 1: drawn as the upper half of a screen seated side by side
QUAD_OUTPUTS  // vColor: one colour per quad (a glyph, a shape)
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vKind = aKind;
    gl_Position = vec4((aPosition / uScreen * 2.0 - 1.0) * (1.0 - 2.0 * uTurned), 0.0, 1.0);
}
)";

// Two variants. The default draws shapes from their distance field and text from
// the glyph atlas in one program: a software rasteriser pays more to switch
// programs between a panel and the label on it than for the few operations per
// pixel that both kinds then run. The kind is one value per quad, so each quad's
// pixels take one side of the branch together, and the rasteriser skips the side
// none of them takes: a shape reads no texel, a glyph computes no distance. FLAT
// fills a large rectangle square to the screen (flashes, curtains) with nothing else.
const char* const kUiFragment = R"(#version 330 core
QUAD_INPUTS
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
#if defined(FLAT)
    oColor = vColor;
    READ_QUAD_INPUTS(oColor);
#else
    if (vKind.x > 2.5) {
        // A repeating pattern (vKind.x - 3: diamonds, dots, stripes, checker) over
        // the image's colour: the figure full, the ground darker; vLocal is the
        // pattern's coordinate, one tile per unit, 12 x 12 figures to a tile.
        vec2 g = vLocal * 12.0, f = fract(g);
        float aa = max(fwidth(g.x) + fwidth(g.y), 1e-4);
        float p = vKind.x - 3.0, figure;
        if (p < 0.5) figure = clamp((0.3 - abs(f.x - 0.5) - abs(f.y - 0.5)) / aa + 0.5, 0.0, 1.0);
        else if (p < 1.5) figure = clamp((0.28 - length(f - 0.5)) / aa + 0.5, 0.0, 1.0);
        else if (p < 2.5) figure = clamp((0.25 - abs(fract(f.x + f.y) - 0.5)) / aa + 0.5, 0.0, 1.0);
        else figure = abs(step(0.5, f.x) - step(0.5, f.y));
        oColor = vec4(vColor.rgb * mix(0.6, 1.0, figure), vColor.a);
        return;
    }
    float coverage;
    if (vKind.x > 0.5) {
        // Text: vLocal is the atlas position in texels (the atlas may have grown
        // since the quad was made).
        coverage = texture(uAtlas, vLocal / vec2(textureSize(uAtlas, 0))).r;
    } else {
        vec2 halfSize = vShape.xy;
        float radius = min(vShape.z, min(halfSize.x, halfSize.y));
        vec2 q = abs(vLocal) - halfSize + vec2(radius);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        if (vShape.w > 0.0) dist = abs(dist + vShape.w * 0.5) - vShape.w * 0.5;
        float aa = max(vKind.y, 1e-4);
        coverage = clamp(0.5 - dist / aa, 0.0, 1.0);
    }
    oColor = vec4(vColor.rgb, vColor.a * coverage);
#endif
}
)";

}  // namespace td::shaders
