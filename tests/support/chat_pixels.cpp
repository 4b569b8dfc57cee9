#include "chat_pixels.h"

#include "test_env.h"

long chat_notice_pixels(const std::string &image) {
    return std::stol(run_command("convert " + image +
                                 " -crop 400x18+8+442 +repage -fuzz 20% -fill white +opaque "
                                 "'rgb(148,0,0)' -fill black -opaque 'rgb(148,0,0)' "
                                 "-format '%[fx:round(w*h*(1-mean))]' info:"));
}
