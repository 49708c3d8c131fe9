/*
 * Holds the GLSL 3.30 sources of the renderer as vertex and fragment stages that meet through the
 * names of their out and in variables. The mesh, sky and particle stages write two targets at
 * once, the picture at location 0 and the glow at location 1, so both must be attached and enabled
 * for those draws. The downsample, blur and composite stages all read vUv from the one full-screen
 * vertex stage and carry the glow back onto the picture. Sky, particle and full-screen corners
 * come from gl_VertexID, so no corner positions are uploaded. Attribute locations and uniform
 * names are a contract with the C++ side, and #version must remain the first line of each string.
 */
#include "platform/sdl/GlShaders.h"

namespace td::shaders {

// Meshes: one instanced draw per primitive and material kind. Lighting is a
// wrapped Lambert with a soft highlight, so the low-poly shapes read clearly;
// emission adds on top and also goes to the glow target (location 1).
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aBase;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vBase;
out vec4 vEmission;
out vec4 vParams;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vLocal = aPosition;
    vBase = aBase;
    vEmission = aEmission;
    vParams = aParams;
    gl_Position = uViewProj * world;
}
)";

// The dissolve noise is taken in model space, so the pattern sticks to a moving object. With
// progress 0.5, noise below 0.5 is discarded, 0.54 gets half the seam and 0.58 or more none.
// vParams.y above 0.5 skips lighting; vParams.z tightens the highlight, raising its exponent from
// 8 at 0 to 64 at 1. The wrap term reaches zero at a dot product of -1/3, so faces turned slightly
// away still get light. A point light of range 10 gives 0.25 at distance 5. Directional vectors
// are used as they come, so they must have unit length, and uLightCount must not exceed 4.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vBase;
in vec4 vEmission;
in vec4 vParams;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec4 uLightVector[4];  // xyz: direction towards the light, or position; w: 0 directional, 1 point
uniform vec4 uLightColor[4];   // rgb: colour x intensity; w: range of a point light
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;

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

void main() {
    // Dissolve: 0 shows the whole object, 1 none of it; a glowing seam runs ahead.
    float progress = vParams.x;
    float seam = 0.0;
    if (progress > 0.0) {
        if (progress >= 0.999) discard;
        float n = Noise(vLocal * 5.0) * 0.7 + Noise(vLocal * 13.0) * 0.3;
        if (n < progress) discard;
        seam = 1.0 - smoothstep(progress, progress + 0.08, n);
    }
    vec3 emission = vEmission.rgb;
    vec3 color;
    if (vParams.y > 0.5) {
        color = vBase.rgb + emission;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toEye = normalize(uCameraPosition - vWorld);
        vec3 light = uAmbient;
        vec3 highlight = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l;
            float attenuation = 1.0;
            if (uLightVector[i].w > 0.5) {
                vec3 d = uLightVector[i].xyz - vWorld;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                attenuation = clamp(1.0 - dist / max(uLightColor[i].w, 1e-3), 0.0, 1.0);
                attenuation *= attenuation;
            } else {
                l = uLightVector[i].xyz;
            }
            float wrap = max(dot(n, l) * 0.75 + 0.25, 0.0);
            light += uLightColor[i].rgb * wrap * attenuation;
            vec3 h = normalize(l + toEye);
            highlight += uLightColor[i].rgb * pow(max(dot(n, h), 0.0), 8.0 + 56.0 * vParams.z) * (0.08 + 0.5 * vParams.z) * attenuation;
        }
        // A faint rim keeps dark bodies readable against a dark backdrop.
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.25;
        color = vBase.rgb * light + highlight * (1.0 - min(dot(emission, vec3(0.333)), 0.8)) + emission * 0.85 + vBase.rgb * rim * 0.5;
    }
    vec3 seamColor = (dot(emission, vec3(1.0)) > 0.05 ? emission : vec3(0.4, 0.9, 1.0)) * 2.0;
    color += seamColor * seam;
    oColor = vec4(color, vBase.a);
    oGlow = vec4(emission * 0.8 + seamColor * seam, vBase.a);
}
)";

// Skies: a full-screen triangle at the far plane (drawn after the opaque objects,
// so covered pixels are skipped), coloured by view direction in three bands with
// one of seven accent patterns, turned about the vertical by "_Rotation".
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDirection = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uAccent;
uniform float uRotation;  // radians
uniform int uStyle;
uniform float uTime;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;

float Hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise2(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash2(i), Hash2(i + vec2(1, 0)), f.x), mix(Hash2(i + vec2(0, 1)), Hash2(i + vec2(1, 1)), f.x), f.y);
}

void main() {
    vec3 d = normalize(vDirection);
    float c = cos(uRotation), s = sin(uRotation);
    d = vec3(c * d.x + s * d.z, d.y, -s * d.x + c * d.z);
    float y = d.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.55))
                          : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.45));
    float azimuth = atan(d.x, d.z);
    vec2 uv = vec2(azimuth * 3.0, y * 6.0);
    float accent = 0.0;
    if (uStyle == 0) {
        // Stars.
        vec2 cell = floor(uv * 12.0);
        float h = Hash2(cell);
        vec2 f = fract(uv * 12.0) - 0.5;
        accent = h > 0.93 ? smoothstep(0.12, 0.0, length(f)) * step(-0.05, y) : 0.0;
    } else if (uStyle == 1) {
        // Aurora ribbons.
        float band = sin(azimuth * 4.0 + sin(azimuth * 7.0 + uTime * 0.2) * 0.8) * 0.08 + 0.35;
        accent = exp(-pow((y - band) * 9.0, 2.0)) * (0.6 + 0.4 * sin(azimuth * 23.0));
    } else if (uStyle == 2) {
        // A low sun with a halo.
        float sun = max(dot(d, normalize(vec3(0.0, 0.12, 1.0))), 0.0);
        accent = pow(sun, 400.0) * 2.0 + pow(sun, 12.0) * 0.5;
    } else if (uStyle == 3) {
        // A neon grid below the horizon and a striped sun above it.
        if (y < 0.0) {
            vec2 g = vec2(d.x, d.z) / max(-y, 0.02);
            vec2 grid = abs(fract(g * 0.5) - 0.5);
            accent = smoothstep(0.06, 0.0, min(grid.x, grid.y)) * smoothstep(-0.6, 0.0, y);
        } else {
            float sun = length(vec2(azimuth, y - 0.15) * vec2(1.0, 1.2));
            accent = step(sun, 0.35) * step(0.5, fract(y * 30.0) + smoothstep(0.3, 0.0, y));
        }
    } else if (uStyle == 4) {
        // Drifting nebula clouds.
        float n = Noise2(uv * 1.5 + vec2(uTime * 0.02, 0.0)) * 0.65 + Noise2(uv * 4.0) * 0.35;
        accent = smoothstep(0.45, 0.95, n) * (1.0 - abs(y));
    } else if (uStyle == 5) {
        // A ringed planet.
        vec2 p = vec2(azimuth - 0.6, y - 0.35);
        float body = smoothstep(0.2, 0.19, length(p));
        float ring = smoothstep(0.02, 0.0, abs(length(p * vec2(1.0, 3.5)) - 0.34)) * (1.0 - body * step(0.0, p.y));
        accent = body * (0.5 + 0.5 * p.y / 0.2) + ring;
    } else {
        // Rays from the horizon.
        accent = smoothstep(0.6, 1.0, sin(azimuth * 12.0 + uTime * 0.1)) * exp(-abs(y) * 3.0);
    }
    color += uAccent * accent;
    oColor = vec4(color, 1.0);
    oGlow = vec4(uAccent * accent * 0.3, 1.0);
}
)";

// Particles: camera-facing discs, blended additively, glowing.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aCenterSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = aCenterSize.xyz + (uRight * corner.x + uUp * corner.y) * aCenterSize.w * 0.5;
    vCorner = corner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// vCorner runs from -1 to 1 across the quad, so the discard cuts it to the inscribed disc. The
// falloff has dropped to about 0.03 at the rim, which keeps that cut from showing as a hard edge.
// Opacity is multiplied into the colour and the output alpha is fixed at 1, so an additive blend
// adds the same amount whether its source factor is one or source alpha. At the centre of an
// opaque particle the picture gets 1.4 times the colour and the glow exactly the colour.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 > 1.0) discard;
    float a = exp(-r2 * 3.5) * vColor.a;
    oColor = vec4(vColor.rgb * a * 1.4, 1.0);
    oGlow = vec4(vColor.rgb * a, 1.0);
}
)";

// Post: glow target -> quarter size -> blurred both ways -> added to the picture.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Averages a 4x4 block of source texels with four reads, which relies on linear filtering of the
// source. From 1920 to 480 pixels wide, the first target pixel has its centre at source position
// 2; one texel either way gives 1 and 3, each on the border between two texels, so each read
// blends a 2x2 group. uTexel must therefore be one over the source size, not the target size. With
// nearest filtering 12 of the 16 texels would be ignored and small bright spots would flicker.
const char* const kDownsampleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;  // one source texel
out vec4 oColor;
void main() {
    vec3 sum = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
               texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    oColor = vec4(sum * 0.25, 1.0);
}
)";

// Does one direction per pass, so uStep should have one zero component and the pass must run
// twice, reading a different texture from the one it writes. Each offset lies between two texels,
// and linear filtering splits the weight: 1.384615 shares 0.316216 as about 0.1946 for texel 1 and
// 0.1216 for texel 2. Nearest filtering would break this split. The weights, 0.227027 + 2 x
// 0.316216 + 2 x 0.070270, sum to 1 within rounding, so the blur spreads the glow without changing
// its overall brightness.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;  // texel offset along the blur direction
out vec4 oColor;
void main() {
    // Nine taps folded into five bilinear reads.
    vec3 sum = texture(uSource, vUv).rgb * 0.227027;
    sum += (texture(uSource, vUv + uStep * 1.384615).rgb + texture(uSource, vUv - uStep * 1.384615).rgb) * 0.316216;
    sum += (texture(uSource, vUv + uStep * 3.230769).rgb + texture(uSource, vUv - uStep * 3.230769).rgb) * 0.070270;
    oColor = vec4(sum, 1.0);
}
)";

// Both textures share the normalised vUv, so the smaller glow texture stretches over the whole
// picture, smoothed by its linear filter. The two samplers need different texture units. The glow
// is added, not mixed: scene 0.4 with glow 0.2 at strength 1.1 gives 0.62, and strength 0 leaves
// the picture as it was. There is no tone mapping here, so sums above 1 clip on an ordinary
// fixed-point framebuffer.
const char* const kCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uGlow;
uniform float uGlowStrength;
out vec4 oColor;
void main() {
    vec3 color = texture(uScene, vUv).rgb + texture(uGlow, vUv).rgb * uGlowStrength;
    oColor = vec4(color, 1.0);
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
layout(location = 4) in vec2 aKind;       // x: 0 shape, 1 text; y: element units per pixel
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec2 vKind;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vKind = aKind;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The distance is negative inside the shape and zero on its edge. With half size (50, 20) and
// radius 8, the point (50, 0) gives q = (8, -12) and distance 0, hence coverage 0.5. The radius is
// capped at the shorter half side, so an oversized radius on a square gives a circle. An outline
// grows inwards: width 2 keeps distances from -2 to 0. Dividing by element units per pixel makes
// the soft edge one screen pixel wide at any scale. Colour is not multiplied by alpha, so the
// blend must use source alpha.
const char* const kUiFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec2 vKind;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    if (vKind.x > 0.5) {
        float a = texture(uAtlas, vLocal).r;
        oColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec2 halfSize = vShape.xy;
    float radius = min(vShape.z, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + vec2(radius);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    if (vShape.w > 0.0) dist = abs(dist + vShape.w * 0.5) - vShape.w * 0.5;
    float aa = max(vKind.y, 1e-4);
    float coverage = clamp(0.5 - dist / aa, 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace td::shaders
