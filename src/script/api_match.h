// The script functions that drive a match, the camera and the settings: one row each in
// match_functions, registered as Lua globals by the host. Each checks the count and kinds of
// the arguments it reads first and raises its usage text when they fall short; a script's
// file names pass the plain-name check and an address it opens must be http or https. The
// window sizes set_option takes are held to their bounds (script_args.h). Main thread only,
// inside a script chunk or a hook call.
#pragma once

#include "script/script_function.h"

// The rows, ending at a null row.
extern const script_function match_functions[];

// The menu state script menu number opens (open_menu), or -1 when that number opens none.
int script_menu_state(int menu);
