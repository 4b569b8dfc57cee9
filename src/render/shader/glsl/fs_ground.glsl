// The floor without occluders: nothing to add.
#include "pieces/transparent_black.glsl"
