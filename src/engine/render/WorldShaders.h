#pragma once
// GLSL sources of the world's three programs. Kept cheap for a software rasteriser: flat normals
// come from the vertices, lighting is one directional light, a sky/ground ambient and a faint rim.
namespace mp::shaders {

// Instanced meshes. Colours arrive in sRGB and are lit in (approximately) linear space.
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
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vEmissive;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(transpose(inverse(mat3(m))) * aNormal);
    vColor = iColor;
    vEmissive = iEmissive.rgb;
    gl_Position = uViewProj * w;
}
)";

inline const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vEmissive;
uniform vec3 uCamPos;
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;    // linear, times intensity
uniform vec3 uSkyAmbient;    // linear
uniform vec3 uGroundAmbient; // linear
uniform vec3 uFogColor;      // sRGB
uniform vec2 uFog;           // start, 1 / (end - start); 0 when off
out vec4 fragColor;
void main() {
    vec3 n = vNormal;
    vec3 base = vColor.rgb * vColor.rgb;
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
    vec3 v = toCam / max(dist, 1e-4);
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.18;
    vec3 lit = base * (ambient + uLightColor * ndl) + rim * uSkyAmbient + vEmissive * vEmissive;
    vec3 c = sqrt(lit);
    float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * fog * (3.0 - 2.0 * fog)), vColor.a);
}
)";

// A full-screen triangle behind everything: a gradient from the ground through the horizon to the
// zenith, with a soft glow around the sun.
inline const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;   // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (d.y >= 0.0) c = mix(uHorizon, uTop, pow(d.y, 0.55));
    else c = mix(uHorizon, uGround, min(-d.y * 6.0, 1.0));
    float sun = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 400.0) * 0.6 + pow(sun, 12.0) * 0.12) * step(0.0, d.y);
    fragColor = vec4(c, 1.0);
}
)";

// Blob shadows: unit quads on the ground, darkest in the middle, gone at the rim.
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
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = vAlpha * (1.0 - smoothstep(0.55, 1.0, r));
    fragColor = vec4(0.05, 0.06, 0.09, a);
}
)";

}  // namespace mp::shaders
