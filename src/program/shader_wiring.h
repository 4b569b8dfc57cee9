// The wiring of the shader path: the renderer's shaders-active flag, draw list, frame start,
// scene, sky textures, start, release and square frame, the frame's fluid blood and floor
// stains, and the clearing of the stains, each installed into the live table so that what
// others installed stays.
#pragma once

void install_shader_path();
