/*
 * Holds the GLSL texts of the shader path's vertex and fragment stages. Larger texts are joined
 * from pieces in declaration order, because GLSL needs a name declared before its use: uniforms
 * first, then the functions that read them, then main. A vertex and a fragment text work as a pair
 * only when their varyings agree, such as P, N and E for lit objects or raydir, P and normal for
 * mirrored ones. Objects are placed in the world by texture matrix 0, which leaves the modelview
 * matrix to the camera alone. The ray-tracing and shiny fragment texts call functions that only
 * raytrace_prefix defines, so they need it in front of them.
 */
#include "render/shader/glsl_sources.h"

#include <deque>
#include <string>
#include <utility>

// The texts are put together from shared pieces, so each piece is written once; the joined
// texts are made at start-up and kept for the run.

namespace {

// ---- Pieces of the vertex sources ----

// The eye's world position for a rigid camera in the modelview matrix.
const char *const camera_piece = R"(
vec3 camera_position() {
    return (gl_ModelViewMatrix * vec4(0.0, 0.0, 0.0, -1.0)).xyz * gl_NormalMatrix;
}
)";

// Stretch and flip by "konstant", the world position P (unflipped), normal N, camera E.
const char *const object_vs_piece = R"(
uniform vec4 konstant;
uniform vec4 globalcolor;
varying vec3 P;
varying vec3 N;
varying vec3 E;
vec4 stretch(vec4 v) {
    v.z += v.z < 0.0 ? -konstant.x : konstant.x;
    return v;
}
void place_object() {
    vec4 world = gl_TextureMatrix[0] * stretch(gl_Vertex);
    P = world.xyz;
    N = normalize((gl_TextureMatrix[0] * vec4(gl_Normal, 0.0)).xyz);
    E = camera_position();
    world.z *= 1.0 + konstant.z;
    gl_Position = gl_ModelViewProjectionMatrix * world;
    gl_FrontColor = globalcolor;
}
)";

// Texture coordinates generated around the object's unturned local axes.
const char *const tcgen_piece = R"(
uniform mat4 rotmat;
vec4 generated_texcoord() {
    vec4 q = rotmat * gl_Vertex;
    float s = atan(-q.x, -q.y) / (-2.0 * 3.142) + 0.5;
    float t = atan(q.z, sqrt(q.x * q.x + q.y * q.y)) / 3.142 + 0.5;
    return vec4(s, t, 0.0, 1.0);
}
)";

// The tangent frame (T, B; N is the object normal) of the bump-mapped sources.
const char *const bump_vs_piece = R"(
attribute vec3 tangent;
varying vec3 T;
varying vec3 B;
void place_frame() {
    T = normalize((gl_TextureMatrix[0] * vec4(tangent, 0.0)).xyz);
    B = normalize(cross(N, T));
}
)";

// Moving a vertex onto the floor plane along the light, mirrored below the floor.
const char *const floor_shadow_piece = R"(
uniform vec3 vlightdir;
vec3 floor_light(float z) {
    vec3 l = vlightdir;
    if (z < 0.0) l.z = -l.z;
    return l;
}
vec3 onto_floor(vec3 u, vec3 l) {
    return u - l * (u.z / l.z);
}
)";

// The mirror image of a vertex on a reflecting sphere (centre xyz, radius w) by Newton steps.
const char *const mirror_piece = R"(
uniform vec4 reflectorsphere;
uniform vec4 globalcolor;
varying vec3 raydir;
varying vec3 P;
varying vec3 normal;
float hidden_tests(float z, vec3 pa, vec3 pb) {
    vec3 ab = pb - pa;
    if (length(pb) < 2.0) z = 0.0;
    if (length(cross(ab, pa)) / length(ab) < 1.0 && length(ab) > length(pa)) z = 0.0;
    return z;
}
vec3 sphere_point(vec3 pa, vec3 pb, int steps, out float v) {
    vec3 ab = pb - pa;
    float la = length(pa) - 0.71;
    v = la / (la + (length(pb) - 0.71));
    for (int i = 0; i < steps; ++i) {
        vec3 q = pa + ab * v;
        vec3 r = normalize(q);
        float e = length(r - pb);
        float f = length(r - pa);
        float g = f / (e + f) - v;
        float a = dot(ab, normalize(r - pa)) / length(q);
        float c = a + dot(ab, normalize(r - pb)) / length(q);
        float derivative = 1.0 - (a * (e + f) - f * c) / ((e + f) * (e + f));
        v = v + g / derivative;
    }
    return normalize(pa + ab * v);
}
void show_mirrored(vec3 e, vec3 v, vec3 r, float z) {
    vec3 w = e + (r * reflectorsphere.w + reflectorsphere.xyz - e) * z;
    raydir = v - w;
    P = v;
    normal = normalize(gl_Normal);
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(w, 1.0);
}
)";

// ---- Pieces of the fragment sources ----

#define LIGHT_PIECE "uniform vec3 lightdir;\n"
// These are macros and not constants so that the compiler can splice them into neighbouring string
// literals; a text made that way needs no join at start-up.
#define TEXTURE0_PIECE "uniform sampler2D texture0;\n"
#define SAMPLE0 "texture2D(texture0, gl_TexCoord[0].st)"

// Reads lightdir, so LIGHT_PIECE has to stand before it. With unit vectors half_lambert runs from
// 0.4 facing away from the light to 1.0 facing it, so an unlit side never turns black by itself.
const char *const object_fs_piece = R"(
varying vec3 P;
varying vec3 N;
varying vec3 E;
float half_lambert(vec3 n) {
    return dot(n, lightdir) * 0.3 + 0.7;
}
)";

// The occluders and the three forms of their terms: A (one-sided), B (two-sided), C (the
// floor, lit from a fixed direction).
const char *const occlusion_piece = R"(
uniform vec4 occa, occb, occc, occd, occe, occf, occg, occh, occi, occj, occk, occl;
const int FORM_A = 0;
const int FORM_B = 1;
const int FORM_C = 2;
float occluder_term(int form, vec4 o, vec3 p, vec3 n) {
    vec3 r = o.xyz - p;
    float d = length(r);
    vec3 light = form == FORM_C ? normalize(vec3(0.0, 0.701, 0.701)) : lightdir;
    float b = dot(r, light) / d * 0.5 + 0.5;
    float w2 = o.w * o.w;
    if (form == FORM_A) {
        float ka = 1.0 / (d + 0.6 * o.w);
        return max(b * (dot(n, r) + o.w) * ka * ka * ka * w2 * 0.9 - 0.005, 0.0);
    }
    float k = 1.0 / (d + o.w);
    if (form == FORM_B) {
        float nr = dot(n, r);
        float s = (max(nr + o.w, 0.0) + max(nr - o.w, 0.0)) / 2.0;
        return max(b * s * k * k * k * w2 * 3.0 - 0.005, 0.0);
    }
    return max(b * (r.z + o.w) * k * k * k * w2 * 1.3, 0.0);
}
float occlusion(int form, int count, vec3 p, vec3 n) {
    float sum = occluder_term(form, occa, p, n) + occluder_term(form, occb, p, n) +
                occluder_term(form, occc, p, n) + occluder_term(form, occd, p, n);
    if (count > 4)
        sum += occluder_term(form, occe, p, n) + occluder_term(form, occf, p, n);
    if (count > 6)
        sum += occluder_term(form, occg, p, n) + occluder_term(form, occh, p, n) +
               occluder_term(form, occi, p, n) + occluder_term(form, occj, p, n) +
               occluder_term(form, occk, p, n) + occluder_term(form, occl, p, n);
    return sum;
}
)";

// A lit object: colour = (colour.rgb times INTENSITY, colour.a), then TEXTURE, then SHINY.
#define SHADED_MAIN(INTENSITY, TEXTURE, SHINY)                                                     \
    "void main() {\n"                                                                              \
    "    vec3 n = normalize(N);\n"                                                                 \
    "    gl_FragColor = vec4(gl_Color.rgb * (" INTENSITY "), gl_Color.a)" TEXTURE ";\n"            \
    "    " SHINY "\n"                                                                              \
    "}\n"
// SHADED_MAIN applies this to the whole vec4, so the texture's alpha multiplies the object's alpha
// as well.
#define TIMES_SAMPLE0 " * " SAMPLE0
// Overwrites the alpha that the line before it wrote. Seen head-on, dot(n, view) is -1, fresnel
// gives 0.10 and alpha becomes 0.9; at a grazing angle fresnel gives 1.0 and alpha falls to 0.
// fresnel itself comes from raytrace_prefix.
#define FRESNEL_ALPHA "gl_FragColor.a = 1.0 - fresnel(n, normalize(P - E));"
// An occluder with w = 1 lying one unit away along both the normal and the light gives, in FORM_A,
// 1 * (1 + 1) / 1.6^3 * 0.9 - 0.005 = 0.434, so an intensity of 1.0 drops to 0.566.
#define AO_INTENSITY(FORM, COUNT) "half_lambert(n) - occlusion(" FORM ", " COUNT ", P, n)"

// Keeps a text put together at start-up for the rest of the run.
const char *keep(std::string text) {
    // A deque leaves its elements where they are when it grows, so the pointers handed out stay
    // valid even for short texts stored inside the string object. Being local to the function, it
    // is built on the first call, in time for the start-up initialisers below.
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}
// The fold appends the parts from left to right, so the order of the arguments is the order of the
// text. The constants made with it are filled during dynamic initialisation; an initialiser in
// another source file that reads one too early may find a null pointer.
template <class... Parts> const char *join(Parts... parts) {
    std::string text;
    (text += ... += parts);
    return keep(std::move(text));
}

const char *diff_fs(const char *intensity_and_main) {
    return join(LIGHT_PIECE, object_fs_piece, intensity_and_main);
}
// The count works in steps: 4 reads occa to occd, anything above 4 adds occe and occf, anything
// above 6 adds the remaining six. A count of 8 would therefore evaluate all twelve. Each term
// carries w squared, so an occluder with w = 0 that is not at the shaded point itself adds
// nothing.
const char *diff_ao_fs(const char *main) {
    return join(LIGHT_PIECE, object_fs_piece, occlusion_piece, main);
}
const char *difftex_fs(const char *main) {
    return join(LIGHT_PIECE TEXTURE0_PIECE, object_fs_piece, main);
}
const char *difftex_ao_fs(const char *main) {
    return join(LIGHT_PIECE TEXTURE0_PIECE, object_fs_piece, occlusion_piece, main);
}

// The normal-mapped objects: the map's normal in the (T, B, N) frame; occlusion (a text that
// subtracts, or none) is taken with the map's normal turned to world space.
const char *const bump_fs_head = R"(
uniform sampler2D texture1;
uniform int use_texture0;
varying vec3 T;
varying vec3 B;
void main() {
    vec3 n = normalize(N);
    vec3 m = normalize(texture2D(texture1, gl_TexCoord[0].st).rgb * 2.0 - 1.0);
    vec3 framelight = vec3(dot(lightdir, T), dot(lightdir, B), dot(lightdir, n));
    vec3 mapped = T * m.x + B * m.y + n * m.z;
    float intensity = dot(m, framelight) * 0.3 + 0.7 )";
// The head stops in the middle of the intensity expression and this piece opens with the semicolon
// that ends it. Whatever goes between must be empty or begin with an operator.
const char *const bump_fs_tail = R"(;
    vec4 color = vec4(gl_Color.rgb * intensity, gl_Color.a);
    if (use_texture0 > 0) color *= texture2D(texture0, gl_TexCoord[0].st);
    gl_FragColor = color;
}
)";
// The light is turned into the (T, B, n) frame to meet the map's normal there. A texel of (0.5,
// 0.5, 1.0) decodes to (0, 0, 1), and the intensity is then the same as half_lambert(n) gives on
// an unmapped object.
const char *bump_fs(const char *occlusion) {
    return join(LIGHT_PIECE TEXTURE0_PIECE, object_fs_piece, occlusion_piece, bump_fs_head,
                occlusion, bump_fs_tail);
}
// FORM_B averages two clipped heights over the surface. With w = 1, an occluder whose centre is 2
// above the surface plane counts (3 + 1) / 2 = 2, one centred on the plane (1 + 0) / 2 = 0.5, and
// one 1 or more below it 0.
#define BUMP_AO(COUNT) "- occlusion(FORM_B, " COUNT ", P, mapped)"

// The floor's occlusion as the alpha of black.
#define GROUND_AO_MAIN(COUNT)                                                                      \
    "void main() {\n"                                                                              \
    "    float f = 1.0 - occlusion(FORM_C, " COUNT ", P, vec3(0.0, 0.0, 1.0));\n"                  \
    "    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0) * (1.0 - f);\n"                                   \
    "}\n"
// Only P is declared, as vs_ground passes no normal or camera. FORM_C ignores both the normal and
// lightdir, but lightdir must still be declared because occluder_term names it. An occlusion of
// 0.3 makes f = 0.7 and so black with alpha 0.3.
const char *ground_ao_fs(const char *main) {
    return join(LIGHT_PIECE "varying vec3 P;\n", occlusion_piece, main);
}

// The light of the simple sources: "lightfov" scales and offsets the light's cosine.
const char *const simp_piece = R"(
uniform vec2 lightfov;
float fov_light(vec3 n) {
    return dot(n, lightdir) * lightfov.x + lightfov.y;
}
)";
// Goes after simp_piece, whose fov_light it calls. The ambient part follows lightdir through
// lightfov, while the sun's part follows lightdir_sun and is cut off at 0, so a surface turned
// away from the sun keeps only its ambient light.
const char *const simpd_piece = R"(
uniform vec3 lightdir_sun;
uniform vec4 sun_color;
uniform vec4 ambient_color;
vec3 sun_light(vec3 n) {
    return ambient_color.rgb * fov_light(n) + sun_color.rgb * max(dot(n, lightdir_sun), 0.0);
}
)";
// LIGHT may be a float, as from fov_light, or a vec3, as from sun_light, since either can multiply
// the rgb. The alpha is passed on untouched by light and texture.
#define LIT_MAIN(LIGHT, TEXTURE)                                                                   \
    "void main() {\n"                                                                              \
    "    vec3 n = normalize(N);\n"                                                                 \
    "    gl_FragColor = vec4(gl_Color.rgb * " LIGHT TEXTURE ", gl_Color.a);\n"                     \
    "}\n"
// LIT_MAIN puts this inside the rgb part, where the full vec4 sample of TIMES_SAMPLE0 would not
// compile.
#define TIMES_SAMPLE0_RGB " * " SAMPLE0 ".rgb"

// The fog of the floor-space sources, from the eye-space position.
const char *const fog_piece = R"(
uniform vec4 fogcolor;
varying vec3 eyepos;
float fog_factor() {
    return exp(length(eyepos) * fogcolor.w);
}
)";

// The fluid blood: a drop's corner offset and radius, its eye-space centre and those of up to
// three neighbours (radius in w), its eye-space velocity and the four squared radii.
const char *const blood_varyings = R"(
varying vec4 offset;
varying vec4 c0;
varying vec4 c1;
varying vec4 c2;
varying vec4 c3;
varying vec3 velocity;
varying vec4 radii2;
)";

// The fluid blood's field: up to four drops seen from the corner's eye point. A drop streaks
// along its velocity on the screen; one that does not move there is round (no streak, and no
// division by a length of 0).
const char *const blood_piece = R"(
uniform vec4 lightdir;
uniform vec4 mirrorcolor;
const float SHORTEST = 1e-6;
float drop_field(vec3 f, vec4 c, float r2, float z) {
    vec2 vi = velocity.xy * c.w;
    vec3 p = f * z - c.xyz;
    float t = 0.1 * r2;
    float a = length(p.xy + vi * 0.3);
    float round_part = r2 / (a * a + t) * 1.2;
    float speed = length(velocity.xy);
    if (speed < SHORTEST) return round_part * 0.13;
    vec2 q = p.xy - vi * 0.7;
    vec2 uw = vec2(dot(vi, q) / speed, vi.x * q.y - vi.y * q.x) / max(length(vi), SHORTEST);
    uw.y *= (uw.x + 0.2) * 10.0;
    float cl = length(uw);
    return (round_part + r2 / (cl * cl + t)) * 0.13;
}
vec2 light_step() {
    return lightdir.xy / max(length(lightdir.xy), SHORTEST) * 0.001;
}
)";
// Calls field, which has to be defined ahead of this piece. The surface is where the field reaches
// 0.2, which also keeps val - 0.1 at 0.1 or more for the division. The second sample lies a small
// step towards the light: val = 0.3 and val2 = 0.31 give delta = 4.762 - 5 = -0.238 and a
// brightness of 0.786, against 0.91 where the field is level. A field that falls towards the light
// brightens instead.
const char *const blood_main = R"(
void main() {
    vec3 f = offset.xyz + c0.xyz;
    float val = field(f);
    if (val < 0.2) discard;
    float val2 = field(f + vec3(light_step(), 0.0));
    float delta = 1.0 / (val2 - 0.1) - 1.0 / (val - 0.1);
    gl_FragColor = vec4(gl_Color.rgb * (delta * 0.4 + 0.7) * 1.3 * mirrorcolor.rgb,
                        mirrorcolor.a * gl_Color.a);
}
)";

// Writes zeros in all four channels; what remains visible of such a draw depends on the blending,
// masks and depth state the caller has set.
#define TRANSPARENT_BLACK_FS "void main() {\n    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n}\n"

// Relies on the vertex stage passing the texture coordinates through, as vs_screen does.
#define SCREEN_TEXCOORD "gl_TexCoord[0].st"

// A ray-traced object's hit: shaded, its reflection's background added, the depth written;
// no hit discards the fragment.
const char *const hit_piece = R"(
varying vec3 P;
varying vec3 N;
varying vec3 E;
const float NO_HIT = 1e30;
void show_hit(vec3 start, vec3 dir, float best, vec3 normal, vec3 color) {
    if (best >= NO_HIT) discard;
    rt_material = color;
    shade(normal, dir);
    start = start + dir * best;
    dir = reflect(dir, normal);
    rt_color += rt_factor * background(start, dir);
    gl_FragColor = vec4(rt_color, 1.0);
    gl_FragDepth = (1.0 - 0.1 / (best + 0.1)) * 0.1;
}
// Each source's own objects: the nearest hit along the ray, its normal and colour.
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color);
void main() {
    vec3 dir = reflect(normalize(P - E), normalize(N));
    float best = NO_HIT;
    vec3 normal = vec3(0.0, 0.0, 1.0);
    vec3 color = vec3(0.0, 0.0, 0.0);
    trace(P, dir, best, normal, color);
    show_hit(P, dir, best, normal, color);
}
)";

} // namespace

namespace glsl {

// ---- Vertex sources ----

const char *const vs_object = join(camera_piece, object_vs_piece, R"(
void main() {
    place_object();
}
)");

// place_object pulls the two halves of the mesh apart along local z before the world transform:
// with konstant.x = 0.5 a vertex at z = 0.2 goes to 0.7 and one at -0.2 to -0.7. The factor 1 +
// konstant.z is applied only after P has been taken, so konstant.z = -2 mirrors the drawn position
// at z = 0 while lighting and occlusion still use the upright one. The colour comes from
// globalcolor, not from the vertex.
const char *const vs_objecttex = join(camera_piece, object_vs_piece, R"(
void main() {
    place_object();
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)");

// Uses the vertex before stretching, so the texture does not shift when konstant.x changes. Around
// the axis s goes once from about 0 to 1, and t rises from about 0 at the bottom over 0.5 at the
// equator to 1 at the top: q = (0, -1, 0) gives (0.5, 0.5) and q = (1, 0, 0) gives (0.75, 0.5).
const char *const vs_tcgen = join(camera_piece, object_vs_piece, tcgen_piece, R"(
void main() {
    place_object();
    gl_TexCoord[0] = generated_texcoord();
}
)");

// place_frame must follow place_object, because B is the cross product of the N set there with T.
const char *const vs_bump = join(camera_piece, object_vs_piece, bump_vs_piece, R"(
void main() {
    place_object();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    place_frame();
}
)");

// bump_vs_piece has to stand after object_vs_piece, which declares N. The generated coordinates
// serve both the colour texture and the normal map in the bump-mapped fragment texts.
const char *const vs_bump_tcgen =
    join(camera_piece, object_vs_piece, tcgen_piece, bump_vs_piece, R"(
void main() {
    place_object();
    gl_TexCoord[0] = generated_texcoord();
    place_frame();
}
)");

// Applies neither the stretch nor the flip of place_object and keeps the vertex's own colour.
const char *const vs_ground = R"(
varying vec3 P;
void main() {
    vec4 world = gl_TextureMatrix[0] * gl_Vertex;
    P = world.xyz;
    gl_Position = gl_ModelViewProjectionMatrix * world;
    gl_FrontColor = gl_Color;
}
)";

// The clip position goes on undivided, so that the fragment stage can divide by w at each
// fragment; a quotient taken at the vertices would be interpolated wrongly in perspective. The
// vertex is taken as a world position, without texture matrix 0.
const char *const vs_copy = R"(
varying vec3 eyepos;
varying vec4 clippos;
void main() {
    eyepos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    clippos = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_Position = clippos;
}
)";

// The colour has to be set after place_object, which fills it from globalcolor. The world normal
// is turned into eye space, where its z tells how far the surface faces the viewer.
const char *const vs_ghost = join(camera_piece, object_vs_piece, R"(
varying vec3 viewnormal;
varying float depth;
void main() {
    place_object();
    gl_FrontColor = gl_Color;
    viewnormal = gl_NormalMatrix * N;
    depth = gl_Position.z / gl_Position.w;
}
)");

// Vertices whose normal leans towards l slide along it to the floor and the others stay where they
// are, which draws the mesh out into a body reaching from the object to the floor. The last
// assignment replaces the position that place_object computed. vlightdir.z must not be 0, since
// onto_floor divides by it.
const char *const vs_shadow = join(camera_piece, object_vs_piece, floor_shadow_piece, R"(
void main() {
    place_object();
    vec3 u = vec3(P.xy, P.z * (1.0 + konstant.z));
    vec3 l = floor_light(u.z);
    if (dot(N, l) > 0.0) u = onto_floor(u, l);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(u, 1.0);
}
)");

// Here each vertex goes to the floor whatever its normal, which gives the flat outline of the
// shadow. For u = (0, 0, 2) and l = (0.6, 0, 0.8), onto_floor takes 2 / 0.8 = 2.5 steps of l and
// lands on (-1.5, 0, 0).
const char *const vs_shadow_floor = join(camera_piece, object_vs_piece, floor_shadow_piece, R"(
varying vec3 eyepos;
void main() {
    place_object();
    eyepos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_FrontColor = gl_Color;
    vec3 l = floor_light(P.z);
    vec3 u = vec3(P.xy, P.z * (1.0 + konstant.z));
    gl_Position = gl_ModelViewProjectionMatrix * vec4(onto_floor(u, l), 1.0);
}
)");

// The positions arrive in clip coordinates and no matrix is applied. The incoming z is dropped in
// favour of 1.0, the far end of the depth range.
const char *const vs_stain = R"(
void main() {
    gl_Position = vec4(gl_Vertex.x, gl_Vertex.y, 1.0, 1.0);
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xyz, 1.0);
    gl_TexCoord[1] = vec4(gl_MultiTexCoord1.xyz, 1.0);
}
)";

// For quads given in clip coordinates; the matrices play no part, so their state does not matter
// here.
const char *const vs_screen = R"(
void main() {
    gl_Position = gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// The inverse projection takes the clip position to eye space, and multiplying by gl_NormalMatrix
// from the right applies the transposed rotation, which leads back to world axes. With a usual
// perspective projection this is a point one unit in front of the camera, so P - E is the viewing
// ray, not yet of unit length.
const char *const vs_raytrace = join(camera_piece, R"(
varying vec3 P;
varying vec3 E;
void main() {
    gl_Position = gl_Vertex;
    E = camera_position();
    P = (gl_ProjectionMatrixInverse * gl_Vertex).xyz * gl_NormalMatrix + E;
}
)");

// Eye and vertex are first expressed in radii from the sphere's centre, so sphere_point can solve
// on the unit sphere; for lengths 4.71 and 2.71 its first guess is 4 / (4 + 2) = 0.667. The vertex
// is then drawn on the line from the eye to its mirror point, at the fraction 1 - 1 / (1 +
// length(pb)): 0.8 for a vertex 4 radii off. Farther objects so lie behind nearer ones yet in
// front of the sphere. hidden_tests sets the fraction to 0, which pulls a vertex to the eye.
const char *const vs_reflection = join(camera_piece, mirror_piece, R"(
void main() {
    vec3 e = camera_position();
    vec3 v = gl_Vertex.xyz;
    vec3 pa = (e - reflectorsphere.xyz) / reflectorsphere.w;
    vec3 pb = (v - reflectorsphere.xyz) / reflectorsphere.w;
    float t;
    vec3 r = sphere_point(pa, pb, 4, t);
    show_mirrored(e, v, r, hidden_tests(1.0 - 1.0 / (1.0 + length(pb)), pa, pb));
}
)");

// First solves around the axis as for a long cylinder, with the parts along the axis removed, and
// interpolates the height h of the mirror point. If h lies past the half length capsule.w,
// measured in radii, the point is solved again on the end sphere: ha = 0, hb = 4 and t = 0.5 give
// h = 2, which with capsule.w = 1.5 selects the sphere at 1.5. A vertex within 2.5 radii of the
// axis is sent to the end on its own side. The axis must have unit length.
const char *const vs_capsulereflection = join(camera_piece, mirror_piece, R"(
uniform vec4 capsule;
void main() {
    vec3 e = camera_position();
    vec3 v = gl_Vertex.xyz;
    vec3 axis = capsule.xyz;
    vec3 pa = (e - reflectorsphere.xyz) / reflectorsphere.w;
    vec3 pb = (v - reflectorsphere.xyz) / reflectorsphere.w;
    float z = 1.0 - 1.0 / (1.0 + length(pb));
    float ha = dot(axis, pa);
    float hb = dot(axis, pb);
    vec3 ca = pa - axis * ha;
    vec3 cb = pb - axis * hb;
    float t;
    vec3 r = sphere_point(ca, cb, 2, t);
    float h = ha + (hb - ha) * t;
    r += axis * h;
    if (length(cb) < 2.5) h = 2.0 * capsule.w * sign(hb);
    if (abs(h) > capsule.w) {
        vec3 shift = axis * (sign(h) * capsule.w);
        vec3 sa = pa - shift;
        vec3 sb = pb - shift;
        z = hidden_tests(z, sa, sb);
        r = sphere_point(sa, sb, 2, t) + shift;
    } else {
        z = hidden_tests(z, ca, cb);
    }
    show_mirrored(e, v, r, z);
}
)");

// gl_Normal carries the corner offset and is added after the modelview transform, so the quad
// faces the viewer under any camera. The stored velocity is -0.4 times the drop's, and subtracting
// it times move shifts the corner by 0.4 * move * velocity. The alpha becomes 0 once the corner is
// more than 500 radii from the eye, for a radius of 0.05 beyond 25 units.
const char *const vs_blood = join(blood_varyings, R"(
uniform float move;
vec4 eye_drop(vec4 drop) {
    return vec4((gl_ModelViewMatrix * vec4(drop.xyz, 1.0)).xyz, drop.w);
}
void main() {
    float radius = gl_MultiTexCoord0.w;
    c0 = vec4((gl_ModelViewMatrix * gl_Vertex).xyz, radius);
    vec3 corner = c0.xyz + gl_Normal;
    offset = vec4(gl_Normal, radius);
    c1 = eye_drop(gl_MultiTexCoord1);
    c2 = eye_drop(gl_MultiTexCoord2);
    c3 = eye_drop(gl_MultiTexCoord3);
    velocity = gl_NormalMatrix * gl_MultiTexCoord0.xyz * -0.4;
    radii2 = vec4(c0.w * c0.w, c1.w * c1.w, c2.w * c2.w, c3.w * c3.w);
    gl_FrontColor = vec4(gl_Color.rgb, radius / length(corner) < 0.002 ? 0.0 : 1.0);
    gl_Position = gl_ProjectionMatrix * vec4(corner - velocity * move, 1.0);
}
)");

// ---- Fragment sources ----

const char *const fs_diff = diff_fs(SHADED_MAIN("half_lambert(n)", "", ""));
// The form and the count are strings that become part of the GLSL text, so each occluder count is
// a source of its own.
const char *const fs_diff_ao4 = diff_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "4"), "", ""));
const char *const fs_diff_ao6 = diff_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "6"), "", ""));
const char *const fs_diff_ao12 = diff_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "12"), "", ""));
const char *const fs_difftex = difftex_fs(SHADED_MAIN("half_lambert(n)", TIMES_SAMPLE0, ""));
// The textured objects with 4 and 6 occluders take the two-sided FORM_B, the plain ones above and
// the textured one with 12 take FORM_A; the same occluders therefore darken them differently.
const char *const fs_difftex_ao4 =
    difftex_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_B", "4"), TIMES_SAMPLE0, ""));
const char *const fs_difftex_ao6 =
    difftex_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_B", "6"), TIMES_SAMPLE0, ""));
const char *const fs_difftex_ao12 =
    difftex_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "12"), TIMES_SAMPLE0, ""));
// The empty string leaves the intensity to the normal map alone; the occluder functions are still
// part of the text but are not called.
const char *const fs_difftex_bump = bump_fs("");
const char *const fs_difftex_ao4_bump = bump_fs(BUMP_AO("4"));
const char *const fs_difftex_ao6_bump = bump_fs(BUMP_AO("6"));
const char *const fs_difftex_ao12_bump = bump_fs(BUMP_AO("12"));

const char *const fs_ground = TRANSPARENT_BLACK_FS;
const char *const fs_ground_ao4 = ground_ao_fs(GROUND_AO_MAIN("4"));
const char *const fs_ground_ao6 = ground_ao_fs(GROUND_AO_MAIN("6"));
const char *const fs_ground_ao12 = ground_ao_fs(GROUND_AO_MAIN("12"));

// Finds its own place on the screen from the clip position: x / w = 0.5 becomes 0.75 in the
// texture. The fragment's colour is scaled by one minus the alpha stored there, so it vanishes
// where that alpha is 1.
const char *const fs_copy = join(TEXTURE0_PIECE, fog_piece, R"(
uniform vec4 backgroundcolor;
varying vec4 clippos;
void main() {
    vec2 screen = (clippos.xy / clippos.w + vec2(1.0, 1.0)) * 0.5;
    float fog = fog_factor();
    vec4 color = (1.0 - texture2D(texture0, screen).a) * gl_Color * fog +
                 fogcolor * (1.0 - fog) + backgroundcolor;
    gl_FragColor = vec4(color.rgb, fog * backgroundcolor.a);
}
)");

// The eye-space normal's z is 1 where the surface faces the viewer and 0 at its outline, so colour
// and alpha fade together towards the edge.
const char *const fs_ghost = R"(
varying vec3 viewnormal;
varying float depth;
void main() {
    gl_FragColor = gl_Color * viewnormal.z;
}
)";

const char *const fs_simp =
    join(LIGHT_PIECE, object_fs_piece, simp_piece, LIT_MAIN("fov_light(n)", ""));
const char *const fs_simptex = join(LIGHT_PIECE TEXTURE0_PIECE, object_fs_piece, simp_piece,
                                    LIT_MAIN("fov_light(n)", TIMES_SAMPLE0_RGB));
// The raw string is closed and opened again around SAMPLE0 because macros are not expanded inside
// a string literal. No light is applied.
const char *const fs_topsimptex = TEXTURE0_PIECE R"(
void main() {
    gl_FragColor = gl_Color * )" SAMPLE0 R"(;
}
)";
// simp_piece has to precede simpd_piece, which uses its fov_light.
const char *const fs_simpd =
    join(LIGHT_PIECE, object_fs_piece, simp_piece, simpd_piece, LIT_MAIN("sun_light(n)", ""));
const char *const fs_simpdtex = join(LIGHT_PIECE TEXTURE0_PIECE, object_fs_piece, simp_piece,
                                     simpd_piece, LIT_MAIN("sun_light(n)", TIMES_SAMPLE0_RGB));

const char *const fs_blood = join(blood_varyings, blood_piece, R"(
float field(vec3 f) {
    return drop_field(f, c0, radii2.x, 1.0) + drop_field(f, c1, radii2.y, c1.z / c0.z) +
           drop_field(f, c2, radii2.z, c2.z / c0.z) + drop_field(f, c3, radii2.w, c3.z / c0.z);
}
)",
                                  blood_main);

// Only the drop's own term, with the same varyings and main, so it pairs with vs_blood unchanged.
// A drop that does not move on the screen reaches the threshold of 0.2 at 0.82 of its radius, well
// inside a quad reaching at least two radii from the centre.
const char *const fs_blood_1 = join(blood_varyings, blood_piece, R"(
float field(vec3 f) {
    return drop_field(f, c0, radii2.x, 1.0);
}
)",
                                    blood_main);

const char *const fs_shadow = TRANSPARENT_BLACK_FS;

// fogcolor.w is the rate in the exponent, so it has to be negative for the fog to thicken with
// distance: -0.05 at a distance of 20 gives 0.37, which leaves 37 percent of the colour and takes
// 63 percent fog.
const char *const fs_shadow_floor = join(fog_piece, R"(
void main() {
    float fog = fog_factor();
    gl_FragColor = gl_Color * fog + fogcolor * (1.0 - fog);
}
)");

const char *const fs_stain = R"(
float one(vec2 p) {
    vec3 u = gl_TexCoord[1].xyz;
    float l = length(vec3(p.x, p.y, length(cross(vec3(p.x, p.y, 0.0), u))));
    return (1.0 / (l * l + 0.1) - 1.0 / 1.1) * 0.03;
}
void main() {
    vec3 s = gl_TexCoord[0].xyz;
    gl_FragColor = vec4(one(s.xy), one(s.xy + vec2(s.z, s.z)), 0.0, 0.0);
}
)";

// The slope has to be worked out before 0.2 is taken off x. Stains with red below 0.025 are
// discarded, and the edge hardens quickly above that: 0.03 gives x = 0.24, then 0.04, and an alpha
// of 0.48.
const char *const fs_staincopy = TEXTURE0_PIECE R"(
void main() {
    vec4 stain = )" SAMPLE0 R"(;
    float x = stain.r * 8.0;
    float y = stain.g * 8.0;
    float delta = 1.0 / (y - 0.01) - 1.0 / (x - 0.01);
    x = x - 0.2;
    if (x < 0.0) discard;
    gl_FragColor = vec4((gl_Color * (delta * 0.3 + 0.7) * 1.3).rgb, x * 12.0);
}
)";

// The weights 8 down to 1 add up to 36, so eight equal images come out unchanged, with s0 counting
// most. The alpha is the largest of the eight and not an average, so something present in one
// image alone keeps its full alpha.
const char *const fs_combine = R"(
uniform sampler2D s0, s1, s2, s3, s4, s5, s6, s7;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    vec4 a0 = texture2D(s0, tc);
    vec4 a1 = texture2D(s1, tc);
    vec4 a2 = texture2D(s2, tc);
    vec4 a3 = texture2D(s3, tc);
    vec4 a4 = texture2D(s4, tc);
    vec4 a5 = texture2D(s5, tc);
    vec4 a6 = texture2D(s6, tc);
    vec4 a7 = texture2D(s7, tc);
    vec3 rgb = (8.0 * a0.rgb + 7.0 * a1.rgb + 6.0 * a2.rgb + 5.0 * a3.rgb + 4.0 * a4.rgb +
                3.0 * a5.rgb + 2.0 * a6.rgb + a7.rgb) / 36.0;
    float alpha = max(max(max(a0.a, a1.a), max(a2.a, a3.a)), max(max(a4.a, a5.a), max(a6.a, a7.a)));
    gl_FragColor = vec4(rgb, alpha);
}
)";

// Averages four diagonal taps without the centre. The offset of 0.004 is a fraction of the image,
// not of a texel: in an image 1000 pixels wide it is 4 pixels, so the blur looks alike at other
// sizes.
const char *const fs_smooth = R"(
uniform sampler2D s0;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    gl_FragColor = (texture2D(s0, tc + vec2(0.004, 0.004)) + texture2D(s0, tc + vec2(-0.004, 0.004)) +
                    texture2D(s0, tc + vec2(0.004, -0.004)) + texture2D(s0, tc + vec2(-0.004, -0.004))) /
                   4.0;
}
)";

// The soft image takes over with the square of its alpha: at 0.5 the result is a quarter soft and
// three quarters sharp, and the alpha written is 1.0.
const char *const fs_final = R"(
uniform sampler2D s0;
uniform sampler2D s2;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    vec4 sharp = texture2D(s2, tc);
    vec4 soft = texture2D(s0, tc);
    gl_FragColor = vec4((sharp + (soft - sharp) * soft.a * soft.a).rgb, soft.a * 2.0);
}
)";

// Shades the image as a relief of its brightness, from differences over the 3 x 3 neighbours. nx
// compares the rows and ny the columns, which param.x and param.y have to match. On an even area
// both are 0 and the shade is param.w / sqrt(param.z), so param.z must be above 0; 2550 and 100
// give 255, which after the division by 255 leaves the colour as it was.
const char *const fs_bumpmap = TEXTURE0_PIECE R"(
uniform vec2 step;
uniform vec4 param;
float luminance(vec2 at) {
    vec3 c = texture2D(texture0, at).rgb;
    return 255.0 * (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) + 0.5;
}
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    vec2 ds = vec2(step.x, 0.0);
    vec2 dt = vec2(0.0, step.y);
    float nx = (luminance(tc - ds - dt) + luminance(tc - dt) + luminance(tc + ds - dt)) -
               (luminance(tc - ds + dt) + luminance(tc + dt) + luminance(tc + ds + dt));
    float ny = (luminance(tc + ds - dt) + luminance(tc + ds) + luminance(tc + ds + dt)) -
               (luminance(tc - ds - dt) + luminance(tc - ds) + luminance(tc - ds + dt));
    float shade = (nx * param.x + ny * param.y + param.w) / sqrt(nx * nx + ny * ny + param.z);
    gl_FragColor = vec4(texture2D(texture0, tc).rgb * shade / 255.0, 1.0);
}
)";

// Leaves the colour alone and puts the amount of blur into the alpha, the channel fs_gaussian
// reads its weights from. focus_depth is compared with the raw depth value, so it must be on that
// scale: 0.9 against 0.95 with fstop 10 gives 0.5.
const char *const fs_depthfilter = TEXTURE0_PIECE R"(
uniform sampler2D depth_tex;
uniform float focus_depth;
uniform float fstop;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    float blur = abs(focus_depth - texture2D(depth_tex, tc).r) * fstop;
    gl_FragColor = vec4(texture2D(texture0, tc).rgb, blur);
}
)";

// The weights are 4/16 in the centre, 2/16 at the sides and 1/16 in the corners, 1 in all. With
// FilterSwitch at 1.0 each tap also counts by the smaller of its alpha and the centre's, so a
// centre with alpha 0 takes in nothing from its neighbours. With 0 the colour is blurred plainly
// and the centre's alpha is kept for a later pass. The test is for exactly 1.0, so use no values
// in between.
const char *const fs_gaussian = TEXTURE0_PIECE R"(
uniform vec2 WinCoord;
uniform float FilterSwitch;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    vec2 texel = vec2(1.0 / WinCoord.x, 1.0 / WinCoord.y);
    float c = texture2D(texture0, tc).a;
    vec4 sum = vec4(0.0, 0.0, 0.0, (1.0 - FilterSwitch) * c);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            float w = (2.0 - abs(float(i))) * (2.0 - abs(float(j))) / 16.0;
            vec4 tap = texture2D(texture0, tc + vec2(float(i), float(j)) * texel);
            if (FilterSwitch == 1.0)
                sum += min(tap.a, c) * tap * w;
            else
                sum += vec4(tap.rgb * w, 0.0);
        }
    }
    gl_FragColor = sum;
}
)";

// Red comes from texture0 and blue from texture1, one image for each eye; green stays 0.
const char *const fs_anaglyph = TEXTURE0_PIECE R"(
uniform sampler2D texture1;
void main() {
    vec2 tc = )" SCREEN_TEXCOORD R"(;
    gl_FragColor = vec4(texture2D(texture0, tc).r, 0.0, texture2D(texture1, tc).b, 1.0);
}
)";

const char *const fs_texture = TEXTURE0_PIECE R"(
void main() {
    gl_FragColor = )" SAMPLE0 R"(;
}
)";

// The ray is normalised here because the interpolated P - E varies in length across the screen.
const char *const fs_raytrace = R"(
varying vec3 P;
varying vec3 E;
void main() {
    gl_FragColor = vec4(background(E, normalize(P - E)), 1.0);
}
)";

// shade has to run before the background is added, because it lowers rt_factor to the fresnel
// share. Head-on that share is 0.10, so the object's own shading keeps 90 percent and the
// background adds 10; at a grazing angle the background takes over.
const char *const fs_reflection = R"(
varying vec3 raydir;
varying vec3 P;
varying vec3 normal;
void main() {
    rt_material = gl_Color.rgb;
    shade(normalize(normal), normalize(raydir));
    rt_color += rt_factor * background(P, reflect(raydir, normal));
    gl_FragColor = vec4(rt_color, 1.0);
}
)";

// Shows nothing but the reflected surroundings: without shade there is no material colour and no
// fresnel weighting.
const char *const fs_refbackground = R"(
varying vec3 P;
varying vec3 N;
varying vec3 E;
void main() {
    gl_FragColor = vec4(background(P, reflect(normalize(P - E), normalize(N))), 1.0);
}
)";

// Needs raytrace_prefix in front for fresnel. With ordinary alpha blending the object lets more of
// what was drawn beneath it through towards its edges.
const char *const fs_diff_ao12_shiny =
    diff_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "12"), "", FRESNEL_ALPHA));
const char *const fs_difftex_ao12_shiny =
    difftex_ao_fs(SHADED_MAIN(AO_INTENSITY("FORM_A", "12"), TIMES_SAMPLE0, FRESNEL_ALPHA));

// hit_piece declares trace and calls it from the shared main, and each source defines it
// afterwards. ocount has to be declared ahead of this text, as do background and shade. A sphere
// whose centre lies 5 ahead and 0.6 beside the ray, with radius 1, is hit at 5 - sqrt(1 - 0.36) =
// 4.2; hits at or behind the start do not count. show_hit writes depths from 0 to 0.1 that grow
// with distance, so a hit at 0.9 gets 0.09.
const char *const fs_raytracespheres = join(hit_piece, R"(
uniform vec4 s0, s1, s2, s3, s4, s5;
uniform vec4 c0, c1, c2, c3, c4, c5;
void try_sphere(vec4 s, vec4 c, vec3 start, vec3 dir, inout float best, inout vec3 normal,
                inout vec3 color) {
    vec3 to = s.xyz - start;
    float x = length(cross(to, dir));
    if (x >= s.w) return;
    float dist = dot(to, dir) - sqrt(s.w * s.w - x * x);
    if (dist > 0.0 && dist < best) {
        best = dist;
        normal = normalize(start + dir * dist - s.xyz);
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_sphere(s0, c0, start, dir, best, normal, color);
    if (ocount > 1) try_sphere(s1, c1, start, dir, best, normal, color);
    if (ocount > 2) try_sphere(s2, c2, start, dir, best, normal, color);
    if (ocount > 3) try_sphere(s3, c3, start, dir, best, normal, color);
    if (ocount > 4) try_sphere(s4, c4, start, dir, best, normal, color);
    if (ocount > 5) try_sphere(s5, c5, start, dir, best, normal, color);
}
)");

// Solves in the plane across the axis, where the cylinder is a circle, then divides by length(m)
// to get back to distance along the ray: at 30 degrees to the axis length(m) is 0.5, and 2 units
// across are 4 along the ray. A hit farther than a.w from the centre along the axis is dropped and
// the ends are not tested, so the cylinder is open there. The axis must have unit length.
const char *const fs_raytracecylinders = join(hit_piece, R"(
uniform vec4 s0, s1, s2, s3;
uniform vec4 a0, a1, a2, a3;
uniform vec4 c0, c1, c2, c3;
void try_cylinder(vec4 s, vec4 a, vec4 c, vec3 start, vec3 dir, inout float best,
                  inout vec3 normal, inout vec3 color) {
    vec3 to = s.xyz - start;
    vec3 r = to - a.xyz * dot(to, a.xyz);
    vec3 m = dir - a.xyz * dot(dir, a.xyz);
    vec3 mn = normalize(m);
    float x = length(cross(r, mn));
    if (x >= s.w) return;
    float dist = (dot(r, mn) - sqrt(s.w * s.w - x * x)) / length(m);
    vec3 hit = start + dir * dist;
    if (dist > 0.0 && dist < best && abs(dot(hit - s.xyz, a.xyz)) <= a.w) {
        best = dist;
        normal = normalize(m * dist - r);
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_cylinder(s0, a0, c0, start, dir, best, normal, color);
    if (ocount > 1) try_cylinder(s1, a1, c1, start, dir, best, normal, color);
    if (ocount > 2) try_cylinder(s2, a2, c2, start, dir, best, normal, color);
    if (ocount > 3) try_cylinder(s3, a3, c3, start, dir, best, normal, color);
}
)");

// Each box is a colour, a bounding sphere for a quick rejection and six planes with outward
// normals, where dot(k.xyz, p) = k.w on the plane. The ray enters at the last of the planes it
// meets from outside and leaves at the first it meets from inside: entries at 2 and 3 with an exit
// at 5 give a hit at 3, while an exit at 2.5 would be a miss. The normal is that of the plane
// entered last.
const char *const fs_raytraceboxes = join(hit_piece, R"(
uniform vec4 sa, sb, sc, sd, se, sf, sg, sh;
uniform vec4 si, sj, sk, sl, sm, sn, so, sp;
void face(vec4 k, vec3 start, vec3 dir, inout float t_in, inout float t_out, inout vec3 n) {
    float along = dot(k.xyz, dir);
    float t = -(dot(k.xyz, start) - k.w) / along;
    if (along > 0.0) {
        t_out = min(t_out, t);
    } else if (t > t_in) {
        t_in = t;
        n = k.xyz;
    }
}
void try_box(vec4 c, vec4 bound, vec4 f0, vec4 f1, vec4 f2, vec4 f3, vec4 f4, vec4 f5,
             vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (length(cross(bound.xyz - start, dir)) >= bound.w) return;
    float t_in = -NO_HIT;
    float t_out = NO_HIT;
    vec3 n = vec3(0.0, 0.0, 1.0);
    face(f0, start, dir, t_in, t_out, n);
    face(f1, start, dir, t_in, t_out, n);
    face(f2, start, dir, t_in, t_out, n);
    face(f3, start, dir, t_in, t_out, n);
    face(f4, start, dir, t_in, t_out, n);
    face(f5, start, dir, t_in, t_out, n);
    if (t_out > t_in && t_in > 0.0 && t_in < best) {
        best = t_in;
        normal = n;
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_box(sa, sb, sc, sd, se, sf, sg, sh, start, dir, best, normal, color);
    if (ocount > 1) try_box(si, sj, sk, sl, sm, sn, so, sp, start, dir, best, normal, color);
}
)");

// Goes in front of the texts that use background, fresnel, shade or the rt_ variables. These
// variables start afresh for each fragment with black and a factor of 1, and shade adds the
// material's share before reducing the factor for what is reflected. The sky lookup maps a ray
// straight up to the texture's middle (0.5, 0.5) and a level ray along x to its edge (1, 0.5); a
// ray going down takes the floor colour mixed with fog instead.
const char *const raytrace_prefix = R"(
uniform sampler2D skytexture;
uniform vec4 floorcolor;
uniform vec4 fogcolor;
vec3 rt_color = vec3(0.0, 0.0, 0.0);
float rt_factor = 1.0;
vec3 rt_material = vec3(0.7, 0.0, 1.0);
vec3 background(vec3 p, vec3 d) {
    float a = abs(d.z);
    vec3 color = 2.0 * texture2D(skytexture, d.xy * (1.0 - a) * 0.5 + 0.5).rgb;
    if (d.z < 0.0) {
        vec3 h = (p.z / d.z) * d - p;
        float fog = exp(length(h - p) * fogcolor.w);
        color = floorcolor.rgb * fog + fogcolor.rgb * (1.0 - fog);
    }
    return color;
}
float fresnel(vec3 n, vec3 d) {
    float c = clamp(1.0 + dot(n, d), 0.0, 1.0);
    return 0.10 + 0.9 * c * c * c * c;
}
void shade(vec3 n, vec3 d) {
    float f = fresnel(n, d);
    rt_color += rt_factor * rt_material * (n.z * 0.5 + 0.5) * (1.0 - f);
    rt_factor *= f;
}
)";

} // namespace glsl
