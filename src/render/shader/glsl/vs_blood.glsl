// A fluid blood drop's quad corner, streaked back along its velocity by "move".
#include "pieces/blood_varyings.glsl"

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
