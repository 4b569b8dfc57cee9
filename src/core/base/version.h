// The program's version, as shown by the usage text and sent to servers.
#pragma once

#define MK_VERSION_TEXT "3.9"
#define MK_CONTACT_TEXT "Mulkevan - turn-based ragdoll fighting"
