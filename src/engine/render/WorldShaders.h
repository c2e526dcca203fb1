#pragma once
// GLSL sources of the world's programs. Kept cheap for a software rasteriser (llvmpipe on two
// cores must draw a city at 60 fps): one directional light, a sky/ground ambient and a faint rim.
namespace mp::shaders {

// Instanced meshes. Faces are flat, so all the lighting is done once per vertex (the three vertices
// of a face agree); the fragment stage only adds the fog, by view depth. Colours arrive in sRGB and are lit
// in (approximately) linear space.
inline const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmissive;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;    // linear, times intensity
uniform vec3 uSkyAmbient;    // linear
uniform vec3 uGroundAmbient; // linear
uniform vec3 uCamForward;
uniform vec2 uFog;           // start, 1 / (end - start); 0 when off
out float vFog;
flat out vec4 vColor;
void main() {
    vec4 w = iM0 * aPos.x + iM1 * aPos.y + iM2 * aPos.z + iM3;
    // Rotation times scale: the inverse transpose divides each column by its squared length.
    vec3 n = normalize(iM0.xyz * (aNormal.x / dot(iM0.xyz, iM0.xyz)) +
                       iM1.xyz * (aNormal.y / dot(iM1.xyz, iM1.xyz)) +
                       iM2.xyz * (aNormal.z / dot(iM2.xyz, iM2.xyz)));
    // Seen from the object's centre, so both triangles of a face get the same rim.
    vec3 v = normalize(uCamPos - iM3.xyz);
    vec3 base = iColor.rgb * iColor.rgb;
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float f = 1.0 - max(dot(n, v), 0.0);
    float rim = f * f * f * f * 0.18;
    vec3 lit = base * (ambient + uLightColor * ndl) + rim * uSkyAmbient + iEmissive.rgb * iEmissive.rgb;
    vColor = vec4(sqrt(lit), iColor.a);
    // The fog grows with view depth, which is affine over a triangle, so interpolating it is exact.
    vFog = (dot(w.xyz - uCamPos, uCamForward) - uFog.x) * uFog.y;
    gl_Position = uViewProj * w;
}
)";

// The world's colours come in two programs. The everyday one leaves clamping to the image, which
// keeps 1 of a lit or glowing face that passes it. The shaded one, used only while the world is drawn
// darker (Renderer::worldShade, a paused game's dim), cuts to 1 itself and then darkens, as the dim
// over the image would; its two extra steps a pixel are not paid while driving.
inline const char* kMeshFragment = R"(#version 330 core
in float vFog;
flat in vec4 vColor;
uniform vec3 uFogColor;      // sRGB
out vec4 fragColor;
void main() {
    float fog = clamp(vFog, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog * fog * (3.0 - 2.0 * fog)), vColor.a);
}
)";
inline const char* kMeshFragmentShaded = R"(#version 330 core
in float vFog;
flat in vec4 vColor;
uniform vec3 uFogColor;      // sRGB
uniform float uShade;        // Renderer::worldShade
out vec4 fragColor;
void main() {
    float fog = clamp(vFog, 0.0, 1.0);
    vec3 c = min(mix(vColor.rgb, uFogColor, fog * fog * (3.0 - 2.0 * fog)), 1.0);
    fragColor = vec4(c * uShade, vColor.a);
}
)";

// The sky: a dome of directions round the camera at the far plane, drawn after the opaque world so
// only the pixels nothing covers are filled. Its rings crowd round the horizon, where the gradient
// turns fastest, and stop where the sky below the horizon has become the ground colour: the frame is
// cleared to that colour, so looking down costs no sky at all. The colour is worked out at the
// dome's corners and blended between them: a gradient from the ground through the horizon to the
// zenith, and the wide tail of the sun's glow. Its bright core comes from a small fan of rings round
// the sun (uSunFan), added over the dome with the glow above the dome's cap, so the two meet without
// a seam and only the pixels near the sun are blended. One program draws both: the driver holds
// about 0.8 MB for each program.
inline const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aDir;  // the dome's direction; on the sun's fan, +z towards the sun
uniform mat4 uViewRotProj;  // projection times the view's rotation
uniform bool uSunFan;       // the fan of the sun's glow over the dome, else the dome
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;   // towards the sun
uniform mat3 uSunBasis; // the fan's frame: its z is the way to the sun
uniform vec3 uSunColor;
uniform float uGlowCap; // the glow at the rim of the sun's fan; the fan adds what is above it
out vec3 vColor;
void main() {
    vec3 d;
    vec3 c;
    if (uSunFan) {
        d = uSunBasis * aDir;
        float sun = max(aDir.z, 0.0);
        float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
        float above = smoothstep(-0.02, 0.02, d.y);  // the glow stops at the horizon, as on the dome
        c = uSunColor * max(s16 * s16 * 0.35 + s8 * 0.12 - uGlowCap, 0.0) * above;
    } else {
        d = aDir;
        if (d.y >= 0.0) {
            c = mix(uHorizon, uTop, sqrt(d.y));
            float sun = max(dot(d, uSunDir), 0.0);
            float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
            c += uSunColor * min(s16 * s16 * 0.35 + s8 * 0.12, uGlowCap);
        } else {
            c = mix(uHorizon, uGround, smoothstep(0.0, 0.4, -d.y));
        }
    }
    vColor = c;
    gl_Position = (uViewRotProj * vec4(d, 1.0)).xyww;  // at the far plane (depth clamp keeps it)
}
)";

// As the mesh's: the everyday sky, and the shaded one for a darkened world.
inline const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";
inline const char* kSkyFragmentShaded = R"(#version 330 core
in vec3 vColor;
uniform float uShade;  // Renderer::worldShade, applied to what the image keeps of the sky (at most 1)
out vec4 fragColor;
void main() { fragColor = vec4(min(vColor, 1.0) * uShade, 1.0); }
)";

// Blob shadows: octagons on the ground, darkest in the middle, gone at the rim. The falloff is a
// smoothstep of the squared radius (full inside 0.55 of it), which needs no square root.
inline const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vUv;
flat out float vAlpha;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vUv = aPos.xz * 2.0;
    vAlpha = iColor.a;
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

inline const char* kShadowFragment = R"(#version 330 core
in vec2 vUv;
flat in float vAlpha;
uniform vec3 uColor;  // the shadow's, times the world's shade
out vec4 fragColor;
void main() {
    float k = clamp((1.0 - dot(vUv, vUv)) * 1.4337, 0.0, 1.0);  // 1 at 0.55 of the radius, 0 at the rim
    fragColor = vec4(uColor, vAlpha * k * k * (3.0 - 2.0 * k));
}
)";

// The world's image copied over the window (stretched below a render scale of 1): two triangles
// covering it, a plain texture read of an interpolated coordinate. Into a window with no depth
// buffer, llvmpipe draws such a pair as one rectangle in its fast path for 8-bit images: at
// 1280x720 on two threads about 0.5 ms at full scale and 1 ms from half, where one large triangle
// takes twice that, glBlitFramebuffer four times, and any of them eight times into a window with
// a depth buffer.
inline const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    const int corner[6] = int[6](0, 1, 2, 2, 1, 3);
    int i = corner[gl_VertexID];
    vec2 p = vec2(i & 1, i >> 1);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() { fragColor = texture(uWorld, vUv); }
)";

}  // namespace mp::shaders
