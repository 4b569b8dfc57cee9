/*
 * Checks that unproject_ray and project_to_screen undo each other, with window y counted from the
 * top. Neither call is given a matrix, so the fixture first sets the viewport, projection and
 * camera in OpenGL, and the tests compare against those numbers.
 */
#include "platform/window/projection.h"
#include "window_test_support.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

namespace {

class projection_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        init_sdl(801, 600);
        glViewport(0, 0, 801, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(50.0, 801.0 / 600.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye is at (3, -4, 2), looking at (0, 0, 1) with z up. eye_distance and the centre
        // test repeat these values, so change them together.
        gluLookAt(3.0, -4.0, 2.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0);
    }
};

TEST_F(projection_test, UnprojectedRayProjectsBackOntoItsPixel) {
    struct pixel {
        int x;
        int y;
    };
    const pixel pixels[] = {{0, 0}, {400, 300}, {800, 599}, {123, 456}, {800, 0}, {0, 599}};
    for (const pixel &p : pixels) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        double near_point[3];
        double far_point[3];
        ASSERT_EQ(unproject_ray(p.x, p.y, near_point, far_point), GL_TRUE);
        for (const double *point : {near_point, far_point}) {
            double window[3];
            ASSERT_EQ(project_to_screen(point[0], point[1], point[2], window), GL_TRUE);
            EXPECT_NEAR(window[0], p.x, 1e-3);
            EXPECT_NEAR(window[1], p.y, 1e-3);
        }
        // The ray runs from the near plane (0.1 from the eye) to the far plane (100).
        auto eye_distance = [](const double *point) {
            double dx = point[0] - 3.0, dy = point[1] + 4.0, dz = point[2] - 2.0;
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        // The planes are measured along the view axis, so rays off the centre meet them further
        // from the eye. At a corner the factor is about 1.27, giving 0.127 and 127, hence the
        // loose upper bounds.
        EXPECT_GE(eye_distance(near_point), 0.1 - 1e-4); // GL keeps the matrices in floats
        EXPECT_LT(eye_distance(near_point), 0.2);
        EXPECT_GE(eye_distance(far_point), 100.0 - 1e-2);
        EXPECT_LT(eye_distance(far_point), 200.0);
    }
}

TEST_F(projection_test, ViewCentreIsTheMiddleOfTheWindowCountedFromTheTop) {
    double window[3];
    ASSERT_EQ(project_to_screen(0.0, 0.0, 1.0, window), GL_TRUE);
    // Half of the odd width 801 falls between two pixels, at 400.5.
    EXPECT_NEAR(window[0], 400.5, 1e-3);
    EXPECT_NEAR(window[1], 299.0, 1e-3); // OpenGL row 300 is row 600 - 1 - 300 from the top
    // Depth 0 is the near plane and 1 the far plane; this point is about 5.1 from the eye.
    EXPECT_GT(window[2], 0.0);
    EXPECT_LT(window[2], 1.0);

    // A point above the centre shows higher up, i.e. at a smaller y.
    ASSERT_EQ(project_to_screen(0.0, 0.0, 1.5, window), GL_TRUE);
    EXPECT_LT(window[1], 299.0);
}

} // namespace
