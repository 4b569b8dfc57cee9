// The wiring of the shader path: the clearing of the floor stains behind the core's blood
// table, installed into the live table so that what others installed stays.
#pragma once

void install_shader_path();
