// The shadow volumes only write the stencil.
#include "pieces/transparent_black.glsl"
