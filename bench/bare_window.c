/* The bare window of bench_startup, the floor of a start: SDL 1.2's video alone (no audio, no
 * multisampling) opens an OpenGL window of the game's default size, clears it and swaps it
 * once, then waits for the quit event. It links SDL and OpenGL only. */
#include <SDL.h>
#include <SDL_opengl.h>

int main(int argc, char **argv) {
    SDL_Event event;
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(960, 540, 0, SDL_OPENGL)) {
        SDL_Quit();
        return 1;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_Quit();
    return 0;
}
