// shaders.h: every shader of the renderer, GLSL ES 3.00 (OpenGL ES 3.0 and WebGL 2 alike).
// Colours leave the fragment shaders premultiplied by alpha; blending is (1, 1 - source alpha).
#pragma once

namespace render::shaders {

// ---------------------------------------------------------------- sky
// A full-screen triangle from the vertex index (no buffer): the horizon colour at the bottom of
// the picture to the top colour at its top.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The height runs from 0 at the bottom of the picture to 1 at the top and is eased at both ends:
// 0.25 becomes about 0.16, while 0.5 stays 0.5. The noise depends on the pixel position alone, so
// the grain stands still from frame to frame, and it shifts a colour by at most half of one 8-bit
// step. High precision matters here, because the hash keeps only the fraction of a number in the
// tens of thousands. Alpha is 1, so the colour needs no premultiplying.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float t = clamp(vHeight, 0.0, 1.0);
    vec3 c = mix(uHorizon, uTop, t * t * (3.0 - 2.0 * t));
    // A little noise keeps the gradient free of bands.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(c + (n - 0.5) / 255.0, 1.0);
}
)";

// ---------------------------------------------------------------- meshes
// Vertex colours times the renderer's tint, lit by one directional light and a sky/ground
// ambient, with a faint rim so silhouettes read against the sky.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTint;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor * uTint;
    gl_Position = uViewProjection * world;
}
)";

// Interpolation shortens normals, so they are made unit again, with straight up standing in for
// one too short to have a direction. The light direction is not normalized here and must arrive as
// a unit vector. Facing up takes the sky ambient, facing down the ground ambient, sideways half of
// each. With ambient 0.4, a surface of colour 0.5 facing the light gets 0.5 * (0.4 + 0.62) = 0.51.
// The rim is added as white, from 0 when facing the eye to 0.12 edge-on. At uUnlit 1 only the
// tinted vertex colour remains; alpha is multiplied in last.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;            // camera position (or far along the view for an orthographic view)
uniform float uUnlit;
out vec4 fragColor;
void main() {
    float len = length(vNormal);
    vec3 n = len > 1e-6 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uEye - vWorld);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
    vec3 lit = vColor.rgb * (ambient + diffuse * 0.62) + rim;
    vec3 rgb = mix(lit, vColor.rgb, uUnlit);
    fragColor = vec4(rgb * vColor.a, vColor.a);
}
)";

// ---------------------------------------------------------------- ground shadows
inline constexpr const char* kBlobVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aLocal; // xy: -1..1 across the blob, z: its strength
layout(location = 2) in float aLift; // world units towards the eye
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vLocal;
void main() {
    vLocal = aLocal;
    vec3 p = aPosition + normalize(uEye - aPosition) * aLift;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Black is the same premultiplied or not, so the alpha alone decides how much of the ground is
// darkened. It is full up to 0.05 from the centre and must reach zero by 1, where the sides of the
// square lie; the corners, at about 1.41, are empty, and the square shows as a round spot. With
// the strength of 0.5 that BuildScene writes, the centre keeps half of the ground's colour, and at
// distance 0.525 alpha is 0.25, so three quarters remain.
inline constexpr const char* kBlobFragment = R"(#version 300 es
precision mediump float;
in vec3 vLocal;
out vec4 fragColor;
void main() {
    float a = (1.0 - smoothstep(0.05, 1.0, length(vLocal.xy))) * vLocal.z;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// ---------------------------------------------------------------- UI
// One shader for every UI quad; the mode picks what it is (frame.h UiMode). Positions are in
// reference pixels of the canvas; uCanvas is the part of it the framebuffer shows (min x, min y,
// width, height), which may reach past the 1080 x 1920 reference canvas.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexel;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;  // half width, half height, corner radius, mode
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aExtra;  // radial fill, glyph outline in texels
uniform vec4 uCanvas;
out vec2 vTexel;
out vec2 vLocal;
flat out vec4 vShape;
out vec4 vColor;
flat out vec2 vExtra;
void main() {
    vTexel = aTexel;
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vExtra = aExtra;
    gl_Position = vec4((aPosition - uCanvas.xy) / uCanvas.zw * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 1 is a glyph, 2 a rounded box, 3 an icon, and other values take a sprite from the atlas.
// Glyph alpha stores a distance with the edge at 128: a byte of 160 lies (160 - 128) / 16 = 2
// texels inside. Dividing by texels per pixel gives an edge one pixel soft at any size. Each
// branch must leave a premultiplied colour, so the radial fill can scale all four channels
// together. A fill of 0.25 keeps the quarter from 12 to 3 o'clock; multiplying angles by the
// radius turns them into lengths, which keeps the cut equally soft along its whole length.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas; // painted sprites and glyphs
uniform sampler2D uIcons; // rendered 3D icons
in vec2 vTexel;
in vec2 vLocal;
flat in vec4 vShape;
in vec4 vColor;
flat in vec2 vExtra;
out vec4 fragColor;

const float kOnEdge = 128.0 / 255.0;
const float kDistanceScale = 255.0 / 16.0; // texels per unit of the distance channel
const float kTau = 6.28318530718;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    int mode = int(vShape.w + 0.5);
    vec4 tint = vec4(vColor.rgb * vColor.a, vColor.a);
    // Local units per screen pixel, for edges one pixel soft at any scale.
    float aa = max(length(fwidth(vLocal)) * 0.7071, 1e-5);
    vec4 c;
    if (mode == 2) {
        float d = RoundedBox(vLocal, vShape.xy, vShape.z);
        c = tint * clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (mode == 1) {
        vec2 size = vec2(textureSize(uAtlas, 0));
        float texelsPerPixel = max(length(vec2(dFdx(vTexel.x), dFdy(vTexel.x))), 1e-5);
        float d = (texture(uAtlas, vTexel / size).a - kOnEdge) * kDistanceScale; // texels, inside positive
        float fill = clamp(d / texelsPerPixel + 0.5, 0.0, 1.0);
        float w = vExtra.y;
        vec4 glyph = vec4(vColor.rgb, 1.0) * fill;
        if (w > 0.0) {
            float edge = clamp((d + w) / texelsPerPixel + 0.5, 0.0, 1.0) * smoothstep(-w, -w * 0.35, d);
            edge = max(edge, fill);
            // Shadow: the outline shape moved down and right, softened.
            float ds = (texture(uAtlas, (vTexel - vec2(w * 0.55, w * 0.7)) / size).a - kOnEdge) * kDistanceScale;
            float shadow = smoothstep(-w * 1.6, -w * 0.2, ds) * 0.45;
            vec3 dark = vColor.rgb * 0.12;
            vec4 outline = vec4(dark, 1.0) * edge * 0.85;
            vec4 under = outline + vec4(0.0, 0.0, 0.0, shadow) * (1.0 - outline.a);
            glyph = glyph + under * (1.0 - glyph.a);
        }
        c = glyph * vColor.a;
    } else if (mode == 3) {
        c = texture(uIcons, vTexel / vec2(textureSize(uIcons, 0))) * tint;
    } else {
        c = texture(uAtlas, vTexel / vec2(textureSize(uAtlas, 0))) * tint;
    }
    if (vExtra.x < 1.0) {
        // Radial fill, clockwise from 12 o'clock.
        float angle = atan(vLocal.x, vLocal.y);
        if (angle < 0.0) angle += kTau;
        float reach = length(vLocal);
        float inside = min((vExtra.x * kTau - angle) * reach, angle * reach + aa);
        c *= clamp(inside / aa + 0.5, 0.0, 1.0);
    }
    fragColor = c;
}
)";

} // namespace render::shaders
