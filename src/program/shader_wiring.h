// The wiring of the shader path: the renderer's shaders-active flag, draw list, frame start,
// scene, sky textures, start, release and square frame, and the clearing of the stains, each
// installed into the live table so that what others installed stays; and the shader path's
// scene table whole: the frame's fluid blood and floor stains, and the HUD's floor items
// (the fighters' rings and floor textures, the dojo's boundary).
#pragma once

void install_shader_path();
