// The command table: one row per command, in the order the lookup tries them.
#include "gui/console/console.h"
#include "gui/console/console_commands.h"

namespace {

// A row's handler for a command that takes 8-bit text: the argument converted (at most
// CONSOLE_ARGUMENT_SIZE - 1 bytes), or null as it came.
template <void (*command)(const char *)> void narrow(const wchar16 *argument) {
    // Null is handed on as null, not as an empty string, so a command can tell a missing argument
    // from an empty one. The early return also keeps null away from the conversion below. The
    // command is a template argument because a table row holds a plain function pointer with no
    // room for state: narrow<command_kick> and narrow<command_mute> are two separate functions of
    // the same type.
    if (!argument) {
        command(nullptr);
        return;
    }
    // The buffer belongs to this one call, so nested commands, such as those a command may run
    // itself, do not overwrite each other's text.
    char text[CONSOLE_ARGUMENT_SIZE];
    // sizeof gives the full capacity because text is an array here; were it a pointer, only the
    // pointer's size would be passed. A longer argument is cut, and the command gets no sign of
    // it. With one-byte characters, an argument of exactly CONSOLE_ARGUMENT_SIZE characters loses
    // its last one to the terminator.
    wide_to_str(text, sizeof text, argument);
    // The pointer is good only until the command returns, so a command that keeps the text must
    // copy it.
    command(text);
}

// Builds one table entry at compile time. The values go into console_command by position, so the
// order in the return must follow the order of its fields. Name, alias and usage share one type,
// so swapping two of them would still compile. A row that leaves out the last argument gets
// short_help 0: quit ends with BOTH and has 0, while list ends with SHORT and has 1.
constexpr console_command row(const char *name, const char *alias, const char *usage,
                              void (*handler)(const wchar16 *), console_argument_rule rule,
                              console_mode mode, int short_help = 0) {
    return {name, alias, usage, handler, rule, mode, short_help};
}

// Short forms that keep a row on one line. The rule describes the argument as a whole: nudge is
// REQUIRED although its usage names two parts, so splitting and checking the parts is left to the
// command.
constexpr console_argument_rule NONE = ARGUMENT_NONE, REQUIRED = ARGUMENT_REQUIRED,
                                OPTIONAL = ARGUMENT_OPTIONAL;
// The mode is separate from the argument rule: kick is ONLINE, loadmod OFFLINE and quit BOTH,
// whatever argument each takes.
constexpr console_mode ONLINE = MODE_ONLINE, OFFLINE = MODE_OFFLINE, BOTH = MODE_BOTH;
constexpr int SHORT = 1;

} // namespace

// The size is fixed by CONSOLE_COMMAND_COUNT, so a new row needs the count raised with it. One row
// too many does not compile, but one too few does: the gap is filled with further empty rows, and
// a loop running to the count instead of to the end row would meet an entry without a name. Names
// and aliases are all distinct now; a new one that repeats an earlier row's would be tried after
// it. echo, help and fullhelp skip narrow and receive the 16-bit text itself, neither converted
// nor cut to the buffer above.
const console_command console_command_table[CONSOLE_COMMAND_COUNT + 1] = {
    row("clear", "cl", "- Clears the chat", narrow<command_clear>, NONE, BOTH),
    row("chatlines", "chl", "num", narrow<command_chatlines>, REQUIRED, BOTH),
    row("set", "se", "<name> [value]", narrow<command_set>, OPTIONAL, BOTH),
    row("emote", "em", "message", narrow<command_emote>, REQUIRED, ONLINE, SHORT),
    row("shout", "sh", "message", narrow<command_shout>, REQUIRED, BOTH, SHORT),
    row("spec", "sp", "- Spectate", narrow<command_spec>, NONE, ONLINE, SHORT),
    row("enter", "en", "- Re-join", narrow<command_enter>, NONE, ONLINE, SHORT),
    row("addbuddy", "ab", "playername", narrow<command_addbuddy>, REQUIRED, BOTH, SHORT),
    row("removebuddy", "rb", "playername", narrow<command_removebuddy>, REQUIRED, BOTH, SHORT),
    row("listbuddy", "lb", "- Lists your buddies", narrow<command_listbuddy>, NONE, BOTH, SHORT),
    row("list", "li", "- Lists all servers", narrow<command_list>, NONE, BOTH, SHORT),
    row("refresh", "rf", "- Refresh servers list", narrow<command_refresh>, NONE, BOTH, SHORT),
    row("search", "sa", "playername", narrow<command_search>, OPTIONAL, BOTH, SHORT),
    row("download", "dl", "playername", narrow<command_download>, REQUIRED, BOTH, SHORT),
    row("join", "jo", "room", narrow<command_join>, OPTIONAL, BOTH, SHORT),
    row("chat", "ch", "room", narrow<command_chat>, REQUIRED, BOTH, SHORT),
    row("rpg", "rp", "x y z sp e st", narrow<command_rpg>, REQUIRED, BOTH, SHORT),
    row("reset", "rt", "", narrow<command_reset>, NONE, BOTH, SHORT),
    row("pass", "pa", "<password>", narrow<command_pass>, REQUIRED, ONLINE),
    row("operator", "op", "username", narrow<command_operator>, REQUIRED, ONLINE),
    row("deoperator", "deop", "username", narrow<command_deoperator>, REQUIRED, ONLINE),
    row("login", "lo", "user pwd", narrow<command_login>, OPTIONAL, ONLINE),
    row("rememberme", "rm", "", narrow<command_rememberme>, NONE, BOTH),
    row("forgetme", "fm", "", narrow<command_forgetme>, NONE, BOTH),
    row("history", "hi", "", narrow<command_history>, NONE, BOTH),
    row("closetab", "ct", "", narrow<command_closetab>, NONE, BOTH),
    row("addtab", "at", "name", narrow<command_addtab>, REQUIRED, BOTH),
    row("specall", "spa", "", narrow<command_specall>, NONE, ONLINE),
    row("kick", "ki", "playername", narrow<command_kick>, REQUIRED, ONLINE),
    row("mute", "mu", "playername", narrow<command_mute>, REQUIRED, ONLINE),
    row("unmute", "un", "playername", narrow<command_unmute>, REQUIRED, ONLINE),
    row("whisper", "wh", "playername msg", narrow<command_whisper>, REQUIRED, ONLINE),
    row("scramble", "scr", "", narrow<command_scramble>, NONE, ONLINE),
    row("nudge", "nud", "playername pos", narrow<command_nudge>, REQUIRED, ONLINE),
    row("nudgeup", "nu", "playername", narrow<command_nudgeup>, REQUIRED, ONLINE),
    row("nudgedown", "nd", "playername", narrow<command_nudgedown>, REQUIRED, ONLINE),
    row("fspec", "fsp", "playername", narrow<command_fspec>, REQUIRED, ONLINE),
    row("fenter", "fe", "playername", narrow<command_fenter>, REQUIRED, ONLINE),
    row("fknock", "fk", "playername", narrow<command_fknock>, REQUIRED, ONLINE),
    row("lockdown", "ld", "", narrow<command_lockdown>, NONE, ONLINE),
    row("knockout", "ko", "", narrow<command_knockout>, NONE, ONLINE),
    row("loadmod", "lm", "sambo.mkm", narrow<command_loadmod>, REQUIRED, OFFLINE, SHORT),
    row("loadscript", "ls", "testlua.lua", narrow<command_loadscript>, REQUIRED, BOTH),
    row("removehooks", "rh", "hook", narrow<command_removehooks>, REQUIRED, BOTH),
    row("jointsound", "js", "0|1", narrow<command_jointsound>, OPTIONAL, BOTH),
    row("resolution", "re", "w h", narrow<command_resolution>, REQUIRED, BOTH, SHORT),
    row("frameskip", "fs", "0|1", narrow<command_frameskip>, OPTIONAL, BOTH),
    row("option", "opt", "<key> <#>", narrow<command_option>, REQUIRED, BOTH),
    row("zoomplayer", "zp", "0|1", narrow<command_zoomplayer>, REQUIRED, BOTH),
    row("smoothcamera", "smc", "0|1", narrow<command_smoothcamera>, OPTIONAL, BOTH),
    row("smartcamera", "sc", "0|1", narrow<command_smartcamera>, REQUIRED, BOTH),
    row("exportworld", "ew", "<file.mkm>", narrow<command_exportworld>, REQUIRED, BOTH),
    row("exportrules", "er", "<file.mkm>", narrow<command_exportrules>, REQUIRED, BOTH),
    row("connect", "co", "ip:port", narrow<command_connect>, REQUIRED, BOTH),
    row("disconnect", "di", "", narrow<command_disconnect>, NONE, BOTH),
    row("reconnect", "rec", "", narrow<command_reconnect>, NONE, BOTH),
    row("povshot", "ps", "filename.pov", narrow<command_povshot>, REQUIRED, BOTH),
    row("quit", "qu", "", narrow<command_quit>, NONE, BOTH),
    row("loadplayer", "lp", "0|1 <player name>", narrow<command_loadplayer>, REQUIRED, OFFLINE),
    row("loadgui", "lg", "<player name>", narrow<command_loadgui>, REQUIRED, BOTH),
    row("altimeter", "am", "0|1", narrow<command_altimeter>, OPTIONAL, BOTH, SHORT),
    row("speedometer", "sm", "0|1", narrow<command_speedometer>, OPTIONAL, BOTH, SHORT),
    row("benchmark", "bm", "0|1", narrow<command_benchmark>, OPTIONAL, BOTH),
    row("clearblood", "cb", "", narrow<command_clearblood>, NONE, BOTH),
    row("worldshader", "ws", "id x y z w", narrow<command_worldshader>, REQUIRED, BOTH),
    row("loadworldshader", "lws", "shader.inc", narrow<command_loadworldshader>, REQUIRED, BOTH),
    row("exportworldshader", "ews", "shader.inc", narrow<command_exportworldshader>, REQUIRED,
        BOTH),
    row("loadreplay", "lr", "file", narrow<command_loadreplay>, REQUIRED, BOTH),
    row("savereplay", "sr", "file", narrow<command_savereplay>, REQUIRED, BOTH),
    row("loadflame", "lf", "0|1 id id id id id", narrow<command_loadflame>, REQUIRED, BOTH),
    row("cacheflames", "cf", "", narrow<command_cacheflames>, NONE, BOTH),
    row("echo", "ec", "<type> message", command_echo, REQUIRED, BOTH),
    row("centerprint", "cp", "message", narrow<command_centerprint>, REQUIRED, BOTH),
    row("exec", "ex", "<file.mks>", narrow<command_exec>, REQUIRED, BOTH),
    row("ffmpeg", "ff", "infile outfile", narrow<command_ffmpeg>, REQUIRED, BOTH),
    row("printrpg", "pr", "player", narrow<command_printrpg>, REQUIRED, BOTH),
    row("depthoffield", "dof", "0|1", narrow<command_depthoffield>, OPTIONAL, BOTH),
    row("anaglyphic", "an", "0|1", narrow<command_anaglyphic>, OPTIONAL, BOTH),
    row("help", "he", "", command_help, OPTIONAL, BOTH),
    row("fullhelp", "fh", "", command_fullhelp, OPTIONAL, BOTH, SHORT),
    {}, // the end row: no name
};
