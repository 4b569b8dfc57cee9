# Every library the project uses comes from a Debian package (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The window-free core needs ODE only (plus the C library's iconv).
pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)
# The online services' transfers (accounts, updates, downloads) use libcurl in every tree.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The renderer's window-free image readers decode PNG through LodePNG in every tree.
find_library(LODEPNG_LIBRARY lodepng REQUIRED)

# Lua for the script library, and SDL with OpenGL for the window and the renderer it draws
# with, also in the fuzz tree.
if(NOT MK_CORE_ONLY OR MK_FUZZ)
    pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
    pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl SDL_mixer SDL_ttf)
    pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
    find_package(OpenGL REQUIRED COMPONENTS OpenGL)
endif()

if(NOT MK_CORE_ONLY)
    find_package(utf8cpp REQUIRED)
    find_library(GUICHAN_LIBRARY guichan REQUIRED)
    find_library(GUICHAN_SDL_LIBRARY guichan_sdl REQUIRED)
    find_library(GUICHAN_OPENGL_LIBRARY guichan_opengl REQUIRED)
endif()

find_package(GTest REQUIRED)
