// An image shaded by the slopes of its own luminance.
uniform sampler2D texture0;

uniform vec2 step;
uniform vec4 param;
float luminance(vec2 at) {
    vec3 c = texture2D(texture0, at).rgb;
    return 255.0 * (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) + 0.5;
}
void main() {
    vec2 tc = gl_TexCoord[0].st;
    vec2 ds = vec2(step.x, 0.0);
    vec2 dt = vec2(0.0, step.y);
    float nx = (luminance(tc - ds - dt) + luminance(tc - dt) + luminance(tc + ds - dt)) -
               (luminance(tc - ds + dt) + luminance(tc + dt) + luminance(tc + ds + dt));
    float ny = (luminance(tc + ds - dt) + luminance(tc + ds) + luminance(tc + ds + dt)) -
               (luminance(tc - ds - dt) + luminance(tc - ds) + luminance(tc - ds + dt));
    float shade = (nx * param.x + ny * param.y + param.w) / sqrt(nx * nx + ny * ny + param.z);
    gl_FragColor = vec4(texture2D(texture0, tc).rgb * shade / 255.0, 1.0);
}
