// The stance record: a named pose of a fighter's 21 bodies. The play context keeps a table of
// them; sim/stances.h captures and applies them.
#pragma once

#include "core/state/mod_definition.h"

enum { STANCE_COUNT = 32, STANCE_NAME_SIZE = 256 };

struct stance {
    char name[STANCE_NAME_SIZE]; // empty: a free stance
    double quaternion[BODY_COUNT][4];
    double position[BODY_COUNT][3];
};
