// The fluid blood: a drop's corner offset and radius, its eye-space centre and those of up to
// three neighbours (radius in w), its eye-space velocity and the four squared radii.

varying vec4 offset;
varying vec4 c0;
varying vec4 c1;
varying vec4 c2;
varying vec4 c3;
varying vec3 velocity;
varying vec4 radii2;
