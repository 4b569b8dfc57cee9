// What a screenshot of the 960 x 540 game window shows, read with ImageMagick: the pixels of
// a colour in a region, the pixels two images differ in, and the chat's newest row.
#pragma once

#include <string>

// The pixels of the region (ImageMagick geometry "WxH+X+Y") in the colour ("rgb(r,g,b)"),
// give or take fuzz percent.
long region_pixels(const std::string &image, const std::string &region, const std::string &color,
                   int fuzz = 20);

// Pixels that differ by more than 10% between the two images' regions (ImageMagick's
// "[WxH+X+Y]" after each name; "" the whole images), compare's AE count.
long differing_pixels(const std::string &a, const std::string &b, const std::string &region);

// The pixels of the chat's newest row (18 pixels high, 80 above the bottom of the 540-pixel
// window) in the colour, give or take 20%; in the colour of the game's notices (0.58, 0, 0).
long chat_row_pixels(const std::string &image, const std::string &color);
long chat_notice_pixels(const std::string &image);
