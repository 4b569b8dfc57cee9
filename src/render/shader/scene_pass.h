// The shader path's scene pass, drawn from the frame's draw list (draw_list.h).
//
// The frame's passes, in order: the opaque objects with their mirror images in the floor, the
// stencil shadow volumes and the additive sun pass lit only where an object's stencil still
// holds its own index (whenever shadow volumes are drawn the opaque pass writes each opaque
// object's running index 0, 1, 2 ... into the stencil, so every object, not only the first,
// is lit right), the floor, the HUD's floor items, trails and flames, the translucent objects
// and their mirror images, the fluid blood, the dojo and depth of field. Main thread, GL
// context current.
#pragma once

// The opaque objects, their mirror images, shadow volumes and sun pass.
void draw_opaque_pass();
// The whole scene pass; nothing while the shaders-active flag is clear.
void draw_scene();
void draw_scene_shaded();
