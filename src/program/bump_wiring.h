// The wiring of the bump-mapped meshes: the renderer's bump slots (made at every start of the
// graphics, freed with them, the three shapes drawn), installed into the live table so that
// what others installed stays.
#pragma once

void install_bump_mapping();
