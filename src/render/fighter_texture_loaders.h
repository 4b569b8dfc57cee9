// Loading a fighter's customisation images into its texture objects (render_resources.h):
// the "dq" and ground images, each body part's and joint's texture and bump map (named by
// the built-in fighter's definition names: "<directory>/<body>", "<directory>/<body>_bump",
// "<directory>/j_<joint>", "<directory>/j_<joint>_bump"), the player's icon
// ("<directory>/<player>/icon"), and the generated colour textures. Fighter 0 or 1. Each
// returns 0 on success and 1 on failure, also for a fighter, part or joint that has no texture
// object. A player name passes the plain-name check before it becomes part of a path. Main
// thread, GL context.
#pragma once

int load_dq_texture(int fighter, const char *directory, const char *name);
int load_ground_texture(int fighter, const char *directory, const char *name); // flattened
int load_part_texture(int fighter, int part, const char *directory);
int load_part_bump(int fighter, int part, const char *directory);
int load_joint_texture(int fighter, int joint, const char *directory);
int load_joint_bump(int fighter, int joint, const char *directory);
int load_icon_texture(int fighter, const char *player, const char *directory);
// The image "<directory>/<name>" into the part's texture (the name as given).
int load_part_image(int fighter, int part, const char *directory, const char *name);
// The part's texture takes the tint (RGB) it is drawn in; nothing without a texture object.
void tint_part_texture(int fighter, int part, const float rgb[3]);

// The part's gradient in the form of its shape in the fighter's live definition (the feet,
// parts 19 and 20, in their own layout), and the fighter's split-colour texture.
int make_part_colour_texture(int fighter, int part, const float a[3], const float b[3]);
int make_split_colour_texture(int fighter, const float a[3], const float b[3]);
