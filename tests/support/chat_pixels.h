// What a screenshot of the 960 x 540 game window shows in the chat, read with ImageMagick.
#pragma once

#include <string>

// The pixels of the chat's newest row (18 pixels high, 80 above the bottom of the 540-pixel
// window) in the colour of the game's notices (0.58, 0, 0), give or take 20%.
long chat_notice_pixels(const std::string &image);
