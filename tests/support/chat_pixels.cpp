/*
 * Measures screenshots by running ImageMagick commands and parsing the number they print, with the
 * chat helpers supplying a fixed region and colour to region_pixels.
 */
#include "chat_pixels.h"

#include "test_env.h"

long region_pixels(const std::string &image, const std::string &region, const std::string &color,
                   int fuzz) {
    // Pixels outside the colour turn white and matching ones black, so 1 - mean is the matching
    // share: in 400x18 (7200 pixels), a mean of 0.99 gives 72.
    return std::stol(run_command("convert " + image + " -crop " + region + " +repage -fuzz " +
                                 std::to_string(fuzz) + "% -fill white +opaque '" + color +
                                 "' -fill black -opaque '" + color +
                                 "' -format '%[fx:round(w*h*(1-mean))]' info:"));
}

long differing_pixels(const std::string &a, const std::string &b, const std::string &region) {
    // compare prints its metric on the error stream, hence the redirection.
    return std::stol(run_command("compare -metric AE -fuzz 10% " + a + region + " " + b + region +
                                 " null: 2>&1"));
}

long chat_row_pixels(const std::string &image, const std::string &color) {
    return region_pixels(image, "400x18+8+442", color);
}

long chat_notice_pixels(const std::string &image) {
    return chat_row_pixels(image, "rgb(148,0,0)");
}
