#!/bin/sh
# Runs a test program that needs a window: on a virtual X display with Mesa's software
# OpenGL and SDL's dummy audio driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
