// The wiring of the fighters' customisations, each table whole and only here: the records,
// files and loading behind the core's customisation table, and the renderer's image, trail
// and flame texture loaders behind the loading's import. Called once at start-up, before
// anything reads a customisation.
#pragma once

void install_customs();
