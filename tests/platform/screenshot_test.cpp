/*
 * Checks the image writers, and the screenshot and frame-saving calls built on them, against a
 * frame of known colours. A test opens a window, which paints that frame into the back buffer,
 * calls a writer, then reads the file back through ImageMagick's identify, single pixels or raw
 * bytes. Chat output and the scene exporter are replaced through set_window_import, so the
 * messages and paths can be compared without either.
 */
#include "platform/window/screenshot.h"
#include "window_test_support.h"

#include <GL/gl.h>
#include <regex>
#include <sys/stat.h>

namespace {

// Colours in the "r,g,b" form that image_pixel returns. Each number is the clear value times 255,
// so 0.2 gives 51 and 0.8 gives 204; paint_test_frame has to use the same values.
const char *const BACKGROUND = "51,102,153"; // (0.2, 0.4, 0.6)
const char *const TOP_ROWS = "204,51,102";   // (0.8, 0.2, 0.4)
const char *const RIGHT_EDGE = "51,204,0";   // (0.2, 0.8, 0.0)

// Paints the back buffer: the background, the top 10 rows in one colour and the rightmost
// column below them in another, so a flipped or skewed read shows.
void paint_test_frame(int width, int height) {
    // glClear obeys the scissor box, so it must be off for the background to cover the whole
    // window.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so the top ten rows start at height - 10. For a height
    // of 600 that is GL row 590.
    glScissor(0, height - 10, width, 10);
    glClearColor(0.8f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(width - 1, 0, 1, height - 10);
    glClearColor(0.2f, 0.8f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Leaves opening the window to each test, because the sizes differ. Call open before any writer,
// since it also paints the frame that the writers read.
class screenshot_test : public window_test {
  protected:
    void open(int width, int height) {
        init_sdl(width, height);
        paint_test_frame(width, height);
        // The default pack alignment of 4 would pad rows of width x 3 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
};

TEST_F(screenshot_test, BmpAtWidthsWithUnalignedRowsReadsBackExactly) {
    // Neither width gives rows that are a multiple of 4 bytes: 801 x 3 = 2403 needs one byte of
    // padding and 1366 x 3 = 4098 needs two. A wrong row length would shift the pixels further
    // with every row.
    for (int width : {801, 1366}) {
        SCOPED_TRACE(width);
        const int height = 600;
        open(width, height);
        ASSERT_EQ(write_bmp("shot.bmp", SDL_GetVideoSurface()), 0);

        EXPECT_EQ(run_command("identify -format '%m %w %h %z' shot.bmp"),
                  "BMP3 " + std::to_string(width) + " 600 8");
        struct pixel_row {
            int x;
            int y; // from the top, as the file shows it
            const char *colour;
        };
        // The points sit on both sides of each colour border: row 9 is the last of the top band
        // and row 10 the first of the right edge, while column width - 2 is still background. An
        // error of one row or column therefore shows.
        const pixel_row pixels[] = {
            {0, 0, TOP_ROWS},
            {width - 1, 9, TOP_ROWS},
            {width / 2, 300, BACKGROUND},
            {0, height - 1, BACKGROUND},
            {width - 1, 10, RIGHT_EDGE},
            {width - 1, height - 1, RIGHT_EDGE},
            {width - 2, height - 1, BACKGROUND},
        };
        for (const pixel_row &p : pixels)
            EXPECT_EQ(image_pixel("shot.bmp", p.x, p.y), p.colour) << p.x << "," << p.y;
        GLint alignment = 0;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4); // put back as it was
        // Closes this window so that the next width starts with a new one.
        shutdown_sdl();
    }
}

TEST_F(screenshot_test, PpmHeaderSizeAndRowsExact) {
    open(801, 600);
    ASSERT_EQ(write_ppm("shot.ppm"), 0);
    std::string file = read_file("shot.ppm");
    const std::string header = "P6\n801 600\n255\n";
    // The 15 header bytes are followed by 801 x 600 x 3 = 1441800 bytes of pixels, with no padding
    // between rows.
    ASSERT_EQ(file.size(), header.size() + 801u * 600u * 3u);
    EXPECT_EQ(file.substr(0, header.size()), header);
    auto pixel = [&](int x, int y) {
        // Rows are packed, so pixel (400, 300) starts (300 x 801 + 400) x 3 = 722100 bytes after
        // the header.
        size_t at = header.size() + (static_cast<size_t>(y) * 801 + x) * 3;
        // Where char is signed, a byte of 204 would print as -52 without the cast.
        return std::to_string(static_cast<unsigned char>(file[at])) + "," +
               std::to_string(static_cast<unsigned char>(file[at + 1])) + "," +
               std::to_string(static_cast<unsigned char>(file[at + 2]));
    };
    EXPECT_EQ(pixel(0, 0), TOP_ROWS); // the top row comes first
    EXPECT_EQ(pixel(400, 300), BACKGROUND);
    EXPECT_EQ(pixel(800, 599), RIGHT_EDGE);
    EXPECT_EQ(run_command("identify -format '%m %w %h %z' shot.ppm"), "PPM 801 600 8");
}

TEST_F(screenshot_test, FailedWritesAreFailures) {
    open(801, 600);
    write_file("screenshots", ""); // a file where the directory would be
    EXPECT_EQ(write_bmp("screenshots/a.bmp", SDL_GetVideoSurface()), -1);
    // On Linux /dev/full opens normally but every write fails for lack of space, so this reaches
    // errors that come after a successful open.
    EXPECT_EQ(write_bmp("/dev/full", SDL_GetVideoSurface()), -1);
    EXPECT_EQ(write_bmp("a.bmp", nullptr), -1);

    testing::internal::CaptureStderr();
    // write_ppm reports failure as 1, while write_bmp returns -1.
    EXPECT_EQ(write_ppm("screenshots/a.ppm"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot open screenshots/a.ppm for writing\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_ppm("/dev/full"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot write /dev/full\n");
    // The file in the way must still be a regular file: making the directory may not replace it.
    struct stat st;
    ASSERT_EQ(stat("screenshots", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(screenshot_test, AWriteIntoAMissingProgramDirectoryMakesIt) {
    open(321, 241);
    EXPECT_EQ(write_bmp("screenshots/a.bmp", SDL_GetVideoSurface()), 0);
    // Both levels are missing here, so raytrace has to be made before frames.
    EXPECT_EQ(write_ppm("raytrace/frames/a.ppm"), 0);
    EXPECT_EQ(run_command("identify -format '%m %w %h' screenshots/a.bmp"), "BMP3 321 241");
    EXPECT_EQ(run_command("identify -format '%m %w %h' raytrace/frames/a.ppm"), "PPM 321 241");
    // Only the program's own directories are made.
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_ppm("elsewhere/a.ppm"), 1);
    testing::internal::GetCapturedStderr();
    struct stat st;
    EXPECT_NE(stat("elsewhere", &st), 0);
}

std::string chat_line;
std::string pov_path;
// Copies the text into a string of its own, so the test can still read it after take_screenshot
// has returned.
void record_chat(const char *text) {
    chat_line = text;
}
// Stands in for a scene exporter that succeeds: it records the path and returns 0 without creating
// a file.
int pov_written(const char *path) {
    pov_path = path;
    return 0;
}

TEST_F(screenshot_test, TakeScreenshotNamesByTimeAndReportsWhatWasWritten) {
    window_import_seam hooks = {};
    hooks.chat_message = record_chat;
    hooks.pov_write_scene = pov_written;
    set_window_import(&hooks);
    open(801, 600);
    ASSERT_EQ(mkdir("screenshots", 0755), 0);

    EXPECT_EQ(take_screenshot(), 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(chat_line, m,
                                 std::regex("Wrote screenshots/screenshot-(\\d\\d-\\d\\d-\\d\\d-"
                                            "\\d\\d)\\.bmp raytrace/screenshot-(.*)\\.pov")))
        << chat_line;
    // Both names must carry the same time stamp, so that an image and its scene can be matched.
    EXPECT_EQ(m[1], m[2]);
    EXPECT_EQ(pov_path, "raytrace/screenshot-" + m[1].str() + ".pov");
    std::string bmp = "screenshots/screenshot-" + m[1].str() + ".bmp";
    EXPECT_EQ(run_command("identify -format '%w %h' " + bmp), "801 600");
    EXPECT_EQ(image_pixel(bmp, 0, 0), TOP_ROWS);
}

// Goes through the three ways to fail: both outputs, the image alone, and the scene alone. Each
// returns 1 and has its own message, so a partial success still names the file that was written.
TEST_F(screenshot_test, AFailedScreenshotIsNeverReportedAsWritten) {
    window_import_seam hooks = {};
    hooks.chat_message = record_chat;
    set_window_import(&hooks);
    open(801, 600);

    // No "screenshots/" directory can be made, and no scene exporter yet (the default writes
    // nothing).
    write_file("screenshots", "");
    EXPECT_EQ(take_screenshot(), 1);
    EXPECT_TRUE(std::regex_match(chat_line, std::regex("Failed to write screenshots/screenshot-"
                                                       "[-0-9]+\\.bmp raytrace/screenshot-"
                                                       "[-0-9]+\\.pov")))
        << chat_line;

    // The exporter writes, the image does not.
    hooks.pov_write_scene = pov_written;
    set_window_import(&hooks);
    EXPECT_EQ(take_screenshot(), 1);
    EXPECT_TRUE(std::regex_match(chat_line, std::regex("Failed to write screenshots/screenshot-"
                                                       "[-0-9]+\\.bmp; wrote raytrace/"
                                                       "screenshot-[-0-9]+\\.pov")))
        << chat_line;

    // The image writes, the exporter does not.
    ASSERT_EQ(unlink("screenshots"), 0);
    hooks.pov_write_scene = nullptr;
    set_window_import(&hooks);
    EXPECT_EQ(take_screenshot(), 1);
    EXPECT_TRUE(std::regex_match(chat_line, std::regex("Wrote screenshots/screenshot-[-0-9]+\\."
                                                       "bmp; failed to write raytrace/"
                                                       "screenshot-[-0-9]+\\.pov")))
        << chat_line;
}

TEST_F(screenshot_test, SaveFrameWritesByKind) {
    open(801, 600);
    struct case_row {
        int kind;
        int result;
        const char *format; // identify's name of the file written, or null for none
    };
    const case_row cases[] = {{0, 0, "BMP3"}, {1, 0, "PPM"}, {2, -1, nullptr}, {-1, -1, nullptr}};
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.kind);
        // The name has no extension, so the format can come only from the kind.
        std::string path = "frame" + std::to_string(c.kind);
        EXPECT_EQ(save_frame(path.c_str(), c.kind), c.result);
        if (c.format)
            EXPECT_EQ(run_command("identify -format '%m %w %h' " + path),
                      std::string(c.format) + " 801 600");
        else
            EXPECT_EQ(read_file(path), "");
    }
}

} // namespace
