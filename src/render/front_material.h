// The front material given to GL: set only when it differs from the last one given through
// here in this frame, which every frame's start forgets (render_frame, scene.h). Main thread,
// GL context current.
#pragma once

// The four front-material values, given to GL only when they differ from the last ones given
// through here in this frame (every frame starts by forgetting them, so code outside the
// renderer may set materials between frames). Renderer code that sets front materials goes
// through here.
void set_front_material(const float ambient[4], const float diffuse[4], const float specular[4],
                        float shininess);
void forget_front_material();
