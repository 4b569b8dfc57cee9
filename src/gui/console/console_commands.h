// What each console command does, one function per row of the command table (console.h),
// each taking its argument as 8-bit CP1252 text (at most 511 bytes; null when the row passes
// none). Every message goes to the chat with the kind INGAME. The GUI's buttons and the
// moderation menu call the same functions. Numbers are read with atoi or sscanf: missing
// numbers count as 0.
//
// A file argument is a plain file name (platform/paths.h) that stays in its directory: the
// program's directory for "exec", "data/mod/" for "exportworld", "exportrules" and
// "loadmod", "raytrace/" for "povshot", "data/shader/" for the world-shader files and
// "replay/" for the replays; a script is a relative path under "data/script/" whose every
// part is a plain name (one leading "/" dropped). A name that fails is refused with a
// message and nothing is read or written.
//
// A line the server must get goes on the current chat tab's connection (net_send_room) or
// through the game server's senders; a failed send reports the lost contact, closes the
// game-server connection and empties the fighter queue. Main thread only.
#pragma once

#include "platform/wide_text.h"

// Chat and view.
void command_clear(const char *);
void command_chatlines(const char *number);
void command_closetab(const char *);
void command_addtab(const char *name);
void command_history(const char *);
void command_echo(const wchar16 *text);
void command_centerprint(const char *message);
void command_quit(const char *);
void command_help(const wchar16 *argument);
void command_fullhelp(const wchar16 *argument);

// Settings and toggles.
void command_set(const char *argument);
void command_option(const char *argument);
void command_jointsound(const char *value);
void command_smartcamera(const char *value);
void command_smoothcamera(const char *value);
void command_altimeter(const char *value);
void command_speedometer(const char *value);
void command_benchmark(const char *value);
void command_depthoffield(const char *value);
void command_anaglyphic(const char *value);
// "w h": a new window size for the end of the frame, when w is 321 to 2047 and h 241 to 2047
// (the sizes the command line and the Setup settings take); else the usage, and the window
// keeps its size.
void command_resolution(const char *argument);
void command_zoomplayer(const char *number);
void command_frameskip(const char *);

// Files and content.
void command_loadreplay(const char *file);
void command_savereplay(const char *file);
void command_exportworld(const char *file);
void command_exportrules(const char *file);
void command_povshot(const char *file);
void command_worldshader(const char *argument);
void command_loadworldshader(const char *file);
void command_exportworldshader(const char *file);
void command_loadscript(const char *argument);
void command_removehooks(const char *set);
void command_exec(const char *file);
void command_loadmod(const char *file);
void command_loadplayer(const char *argument);
void command_loadgui(const char *name);
void command_loadflame(const char *argument);
void command_cacheflames(const char *);
void command_clearblood(const char *);
void command_printrpg(const char *number);
void command_ffmpeg(const char *argument);

// The file the last "loadworldshader" loaded ("" none).
const char *current_world_shader_file();

// The program "ffmpeg" starts: the environment variable MULKEVAN_ENCODER when set and not
// empty, else the program set here, else "ffmpeg" (looked up on PATH). Null or empty
// restores the default.
void set_video_encoder(const char *program);

// Online play.
void command_connect(const char *address);
void command_reconnect(const char *);
void command_disconnect(const char *);
void command_join(const char *room);
void command_chat(const char *room);
void command_refresh(const char *);
void command_list(const char *);
void command_search(const char *name);
void command_download(const char *name);
void command_login(const char *argument);
// Remembers the console login when one was typed (it becomes the nickname), else the
// player's own; with no name or no secret to remember nothing is stored, the logged-in flag
// stays, and the player is told to log in first.
void command_rememberme(const char *);
void command_forgetme(const char *);
void command_spec(const char *);
void command_enter(const char *);
void command_reset(const char *);
void command_rpg(const char *argument);
void command_emote(const char *message);
void command_shout(const char *message);
void command_whisper(const char *argument);
void command_pass(const char *password);
void command_addbuddy(const char *name);
void command_removebuddy(const char *name);
void command_listbuddy(const char *);

// Moderation.
void command_operator(const char *name);
void command_deoperator(const char *name);
void command_kick(const char *name);
void command_mute(const char *name);
void command_unmute(const char *name);
void command_specall(const char *);
void command_scramble(const char *);
void command_nudge(const char *argument);
void command_nudgeup(const char *name);
void command_nudgedown(const char *name);
void command_fspec(const char *name);
void command_fenter(const char *name);
void command_fknock(const char *name);
void command_lockdown(const char *);
void command_knockout(const char *);

// Forgets the console login and the flame cache read by "loadflame" (a new run, or a test).
void reset_console_commands();
