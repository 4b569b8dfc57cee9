// The player controls of the fight screen: the keys, the mouse buttons and wheel, and the
// picking of a fighter, a joint or a hand by a ray from the mouse. Every action of the key
// table fires on the key's release; a key's press only steers the camera (the held W, S, A,
// D, Q, E keys and their Shift forms, the Alt or Meta mouse-look) and gives the scripts'
// key_down hook its first look. The scripts see every key and mouse event first and may
// consume it. Messages go to the console as in-game lines. What the keys, the wheel and the
// clicks change in the selection is edit_actions.h's, part of this surface; where the ray
// meets a fighter is the core's pick ray (pick_ray.h). Main thread only.
#pragma once

#include "program/edit_actions.h"

// SDL 1.2's modifier bits as the handlers read them.
enum control_modifier {
    CONTROL_SHIFT = 0x3, // either Shift key
    CONTROL_CTRL = 0xC0, // either Ctrl key
    CONTROL_LEFT_ALT = 0x100,
    CONTROL_ALT_GR = 0x4200, // right Alt or the mode key (a German layout's AltGr)
};

// What a left click or a hover picked last (picked kind).
enum picked_kind { PICKED_NOTHING = 0, PICKED_JOINT = 1, PICKED_HAND = 2 };

// The mouse-button event types of the run loop.
enum { MOUSE_EVENT_DOWN = 5, MOUSE_EVENT_UP = 6 };

// The key callback: symbol is an SDL 1.2 key symbol (letters in lower case), modifiers its
// modifier bits, pressed 1 for a press (also a held key's repeat) and 0 for a release. 1
// when a script consumed the key, else 0.
int handle_key(int key, int character, int modifiers, int pressed);

// The mouse-button callback (type MOUSE_EVENT_DOWN or MOUSE_EVENT_UP, button 1 left, 4 and
// 5 the wheel).
void on_mouse_button(int type, int button, int x, int y);
// The wheel over the selected joint: up queues FWD, down BACK, when the selection may be
// edited; the preview restarts when the state changed.
void mouse_wheel_joint(int type, int button, int x, int y);

// The pick callback: click 1 for a left click, 0 for a hover, the ray from origin through
// point, (x, y) in window pixels; kind is the modifier kind (non-zero: Shift held).
void on_pick(int kind, int click, const double origin[3], const double point[3], int x, int y);
// The picking itself: a hover over the selected fighter's joints and hands, a click on any
// fighter that may be picked; the selection, the grips and the joint states follow.
void pick_body_part(int kind, int click, const double origin[3], const double point[3]);

// The held camera keys as camera_key_bit bits; the mouse-look flag (Alt or Meta held); what
// the last pick picked.
int held_camera_keys();
int mouse_look_on();
int get_picked_kind();

// The script API's switch that keeps the keys from moving the camera (1: disabled).
void set_camera_movement_disabled(int disabled);
// The script API's fighter that the mouse never picks (-1 none, as at start).
void set_pick_disabled_fighter(int fighter);

// Every module value back to its start (no key held, nothing remembered or picked).
void reset_player_controls();
