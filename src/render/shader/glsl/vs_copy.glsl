// A copy drawn over the floor: its eye position and clip position for a projective lookup.

varying vec3 eyepos;
varying vec4 clippos;
void main() {
    eyepos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    clippos = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_Position = clippos;
}
