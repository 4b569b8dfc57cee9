// The wiring of the fighters' customisations: the records, files and loading behind the
// core's customisation, online and RPG slots and the window's reload, and the renderer's
// image loaders behind the loading's import. Called once at start-up, before anything reads
// a customisation; it keeps every slot another module installed.
#pragma once

void install_customs();
