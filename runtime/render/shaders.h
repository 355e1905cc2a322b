#pragma once
// The GLSL 330 sources of the drawing passes.

namespace pf::shaders {

// Lit or unlit meshes, drawn instanced: per instance a placement, a colour and a texture offset and
// scale; one sun and ambient. Lighting is worked out per vertex: the software rasteriser then
// interpolates one colour instead of a normal, and the pixels do no lighting of their own.
// Built in four variants by defining LIT and TEXTURED after the version line: an untextured
// draw then neither passes texture coordinates nor samples, and an unlit one skips the normal.
inline const char* mesh_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_projection;
out vec4 v_color;
out float v_depth;
#if LIT
layout(location = 1) in vec3 a_normal;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
#endif
#if TEXTURED
layout(location = 2) in vec2 a_uv;
layout(location = 8) in vec4 i_uv_transform;
out vec2 v_uv;
#endif
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
#if TEXTURED
    v_uv = a_uv * i_uv_transform.zw + i_uv_transform.xy;
#endif
    v_color = i_color;
#if LIT
    float d = max(dot(normalize(mat3(model) * a_normal), -u_light_direction), 0.0);
    v_color.rgb *= u_ambient + u_light_color * d;
#endif
    gl_Position = u_view_projection * (model * vec4(a_position, 1.0));
    v_depth = gl_Position.w;
}
)";

// Fog: the colour goes over to u_fog_color with the depth in front of the camera, from u_fog.x on at
// the rate u_fog.y per metre (0: no fog). The depth is interpolated, the fog worked out per pixel, so
// a triangle that reaches from near to far fogs evenly.
inline const char* mesh_fragment = R"(
in vec4 v_color;
in float v_depth;
uniform vec4 u_fog_color;
uniform vec4 u_fog;
out vec4 o_color;
#if TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
void main() {
#if TEXTURED
    o_color = v_color * texture(u_texture, v_uv);
#else
    o_color = v_color;
#endif
    o_color.rgb = mix(o_color.rgb, u_fog_color.rgb, clamp((v_depth - u_fog.x) * u_fog.y, 0.0, 1.0));
}
)";

// Meshes whose copies were merged into one buffer in world space, lit once when merged.
inline const char* baked_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
out float v_depth;
void main() {
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
    v_depth = gl_Position.w;
}
)";

// A triangle that covers the screen; v_ndc runs -1..1.
inline const char* fullscreen_vertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient sky: three colours by the view direction's height. The view ray is found per corner
// of a triangle that covers the screen: with the camera at the origin, points on the far and near
// planes are linear across the screen, so the pixels only normalise it. It lies on the far plane,
// so drawn after the opaque meshes it only colours the pixels they left empty.
inline const char* sky_gradient_vertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
out vec3 v_ray;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far_point = u_inverse_view_projection * vec4(p, 1.0, 1.0);
    vec4 near_point = u_inverse_view_projection * vec4(p, -1.0, 1.0);
    v_ray = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* sky_gradient_fragment = R"(#version 330 core
in vec3 v_ray;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_ground;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_ray);
    if (d.y >= 0.0) {
        o_color = mix(u_horizon, u_top, pow(d.y, 0.6));
    } else {
        o_color = mix(u_horizon, u_ground, pow(-d.y, 0.4));
    }
    o_color.a = 1.0;
}
)";

// The panorama sky: a sphere around the camera whose corners carry their place on the panorama (u
// once around the horizon, v from straight down to straight up), so the pixels only look the
// picture up instead of working out angles. Drawn at the far depth behind the opaque meshes.
inline const char* sky_panorama_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 u_view_projection;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

inline const char* sky_panorama_fragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = vec4(texture(u_texture, v_uv).rgb, 1.0);
}
)";

// The scene's finished picture over the whole frame, filtered as its sampler says.
inline const char* copy_fragment = R"(#version 330 core
in vec2 v_ndc;
uniform sampler2D u_picture;
out vec4 o_color;
void main() {
    o_color = vec4(texture(u_picture, v_ndc * 0.5 + 0.5).rgb, 1.0);
}
)";

// Blends this frame over the previous blurred one: the motion blur.
inline const char* blend_fragment = R"(#version 330 core
in vec2 v_ndc;
uniform sampler2D u_current;
uniform sampler2D u_previous;
uniform float u_amount;
out vec4 o_color;
void main() {
    vec2 uv = v_ndc * 0.5 + 0.5;
    o_color = vec4(mix(texture(u_current, uv).rgb, texture(u_previous, uv).rgb, u_amount), 1.0);
}
)";

// Flat 2D quads (interface, glyphs, 3D text): per-vertex colour times the picture, or for glyphs
// (coverage 1) the colour with its alpha from the red channel of the font atlas, whose coordinates
// come in atlas pixels.
inline const char* flat_vertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_coverage;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
flat out float v_coverage;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_coverage = a_coverage;
    gl_Position = u_transform * vec4(a_position, 0.0, 1.0);
}
)";

inline const char* flat_fragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in float v_coverage;
uniform sampler2D u_picture;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    if (v_coverage > 0.5) o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv / vec2(textureSize(u_atlas, 0))).r);
    else o_color = v_color * texture(u_picture, v_uv);
}
)";

}  // namespace pf::shaders
