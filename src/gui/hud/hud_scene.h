// The HUD pass of every drawn frame (not in the second pass of a 30 frames-per-second frame),
// from the frame update, in this order:
//   1. the flames' new particles ("particles", while the match runs, the flame editor is
//      shown, or at frame 0; also in the second pass);
//   2. the chat's cached image; a menu state without the scene draws only its backdrop;
//   3. the automatic camera, then the fight scene (draw_fight_scene):
//      a. the light, the ground (on the shader path its frame start instead), the fighters'
//         shadows and the fighters;
//      b. the grip markers, the window points of the altimeter and of each fighter's head;
//      c. on the fixed-function path: the trails, the flames, the fighters' floor texture,
//         the dojo and the player rings;
//      d. the blood ("blood"), the ghosts, the camera-path dots ("keyframes"), the camera
//         target cross (camera mode 5), the scripts' draw3d hooks, the shader path's scene
//         and the shouts ("shout");
//   4. a scene state with a backdrop draws the backdrop; otherwise the avatar pictures
//      (online, "avatar") and the 2D pass (hud_overlays.h).
// Main thread only, with the window's GL context current.
#pragma once

struct game_state;
struct game_rules;
struct match_result;

// The frame's pass for the live rules and the match result (either may be null).
void draw_hud(const game_rules *rules, const match_result *result);

// The world of the frame, step 3 above after the camera, for the rules (may be null: no
// dojo, no rings' timer): what the game draws before its 2D pass, and what the tests and the
// benchmarks draw for the game's scene. Each drawing wears the world down as the game's
// does: the player rings count their fading down, and while the match runs the bruises fade.
// It is the HUD's: the dojo and the rings take the HUD's text colour, the window points feed
// the HUD's 2D pass and the scripts' draw3d hooks come through the GUI's import; all else it
// draws with the renderer, the camera and the online services' shouts, below the GUI.
void draw_fight_scene(const game_rules *rules);

// The 3D overlays. The grip markers: a sphere of 0.1 at each closed hand's grip anchor (or,
// while the snapshots play back, at the stored one) in the fighter's grip colour at alpha 0.5.
void draw_grip_markers();
// The dojo of the rules in the text colour: type 0 a square outline, type 1 a flat ring.
void draw_dojo(const game_rules *rules);
// Each fighter's ring where it last touched the ground: while its ground timer runs, and then
// a widening, fading ring for 100 drawings.
void draw_player_rings(const game_state *game, const game_rules *rules);
void draw_camera_target_cross();
void draw_camera_path_dots(const game_state *game);
void draw_shouts();
void draw_fighter_floor_texture();
// The avatar pictures of online play: the heads over their shadows, then the split colours.
void draw_hud_icons(const match_result *result);
void draw_hud_timed_icons();

// The window position of a fighter body's centre, or of the point 0.5 above it, into out
// (x, y from the top, depth). 0; 1 for a slot or body that does not exist.
int project_body_to_screen(int player, int body, double out[3]);
int project_above_body_to_screen(int player, int body, double out[3]);
