/*
 * Turns a screenshot into luminances and measures how text stands out in part of it. picture::read
 * has to succeed first, because read_contrast indexes the luminances it fills without checking
 * their size.
 */
#include "picture_contrast.h"

#include "test_env.h"

#include <algorithm>
#include <cmath>

double luminance(int r, int g, int b) {
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

bool picture::read(const std::string &path) {
    const std::string dump = run_command("convert " + path + " -depth 8 rgb:-");
    // The raw dump has no header, only three bytes a pixel, so its length, 1555200 bytes, is the
    // sole check on the picture and also catches a failed conversion.
    if (dump.size() != 3u * PICTURE_WIDTH * PICTURE_HEIGHT) return false;
    rgb.assign(dump.begin(), dump.end());
    lum.resize(static_cast<size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT);
    for (size_t i = 0; i < lum.size(); ++i)
        lum[i] = luminance(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return true;
}

reading read_contrast(const picture &shot, const pixel_area &area, double text_luminance) {
    std::vector<double> values;
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, PICTURE_WIDTH);
    const int bottom = std::min(area.y + area.height, PICTURE_HEIGHT);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            values.push_back(shot.lum[static_cast<size_t>(y) * PICTURE_WIDTH + x]);
    if (values.empty()) return {0, 0, 0};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With 100 sorted values these are entries 50, 2 and 98; staying off the extremes keeps a few
    // stray pixels from deciding the result.
    const double ground = values[n / 2], low = values[n * 2 / 100],
                 high = values[std::min(n - 1, n * 98 / 100)];
    const double text = text_luminance > ground ? high : low;
    // The lighter value goes on top, so the ratio is at least 1; black on white gives 1.05 / 0.05
    // = 21.
    return {(std::max(ground, text) + 0.05) / (std::min(ground, text) + 0.05), ground, text};
}
