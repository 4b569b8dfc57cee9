// A mirror image, shaded, with the background of its own reflection (after the ray-trace
// prefix).

varying vec3 raydir;
varying vec3 P;
varying vec3 normal;
void main() {
    rt_material = gl_Color.rgb;
    shade(normalize(normal), normalize(raydir));
    rt_color += rt_factor * background(P, reflect(raydir, normal));
    gl_FragColor = vec4(rt_color, 1.0);
}
