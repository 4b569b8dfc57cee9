// How a screenshot of the 960 x 540 game window reads to the eye: the relative luminance of
// its pixels (WCAG's, from sRGB) and the contrast ratio of a text against its ground.
#pragma once

#include <string>
#include <vector>

constexpr int PICTURE_WIDTH = 960, PICTURE_HEIGHT = 540;

// The relative luminance of an sRGB colour (0..255 each).
double luminance(int r, int g, int b);

// A screenshot's pixels, rows from the top: their colours (r, g, b bytes) and luminances.
struct picture {
    std::vector<unsigned char> rgb;
    std::vector<double> lum;
    // Reads the image file through ImageMagick; false when it is not a 960 x 540 picture.
    bool read(const std::string &path);
    const unsigned char *at(int x, int y) const {
        return &rgb[3 * (static_cast<size_t>(y) * PICTURE_WIDTH + x)];
    }
};

struct pixel_area {
    int x, y, width, height;
};

struct reading {
    double ratio, ground, text;
};

// The contrast in an area: its ground is its median luminance (a text's ink takes less than
// half of it), its text the 2nd percentile for a text darker than that ground (its luminance
// text_luminance), else the 98th. An area outside the picture reads as 0.
reading read_contrast(const picture &shot, const pixel_area &area, double text_luminance);
