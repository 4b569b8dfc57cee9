// Every walked screen laid out by the GUI manager with the bundled fonts, read as a table of
// rectangles: no label or check box overlaps a button, field or slider; no button touches
// another button, a field or a slider (two frames side by side read as one); every caption's
// ink lies inside its widget, and every widget inside what its containers show (a menu row
// beyond its container is cut off). The rich text draws each glyph one pixel into its
// texture, so the ink of a widget sized to its caption's width may reach one pixel past its
// right and bottom edges.
#include "screen_layouts.h"

#include "../platform/window_test_support.h"

#include "render/fonts.h"

#include <gtest/gtest.h>

namespace {

bool is_text(laid_kind kind) {
    return kind == LAID_LABEL || kind == LAID_CHECK_BOX;
}
bool is_control(laid_kind kind) {
    return kind == LAID_BUTTON || kind == LAID_FIELD || kind == LAID_SLIDER;
}

// What keeps a and b apart, whichever of them comes first.
enum apart { FREE, NO_OVERLAP, NO_TOUCH };
apart rule(const laid_widget &a, const laid_widget &b) {
    if (a.kind == LAID_BUTTON && is_control(b.kind)) return NO_TOUCH;
    if (b.kind == LAID_BUTTON && is_control(a.kind)) return NO_TOUCH;
    if ((is_text(a.kind) && is_control(b.kind)) || (is_text(b.kind) && is_control(a.kind)))
        return NO_OVERLAP;
    return FREE;
}

class screen_layout_test : public window_test {};

TEST_F(screen_layout_test, NoTextMeetsAControlAndEveryCaptionFitsItsWidgetAndContainer) {
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    for (const auto &[screen, widgets] : layouts) {
        SCOPED_TRACE(screen);
        EXPECT_GT(widgets.size(), 1u) << "the screen shows its widgets";
        for (size_t i = 0; i < widgets.size(); ++i) {
            const laid_widget &a = widgets[i];
            if (a.kind == LAID_OTHER) continue;
            EXPECT_TRUE(rectangle_inside(a.box, a.shown)) << describe(a) << " is cut off";
            if (a.text.width > 0) {
                const gcn::Rectangle with_inset = {a.box.x, a.box.y, a.box.width + GLYPH_INSET,
                                                   a.box.height};
                EXPECT_TRUE(rectangle_inside(a.text, with_inset))
                    << describe(a) << ": its caption's ink takes " << a.text.width << " x "
                    << a.text.height << " from (" << a.text.x << ", " << a.text.y << ")";
            }
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const laid_widget &b = widgets[j];
                if (rule(a, b) == NO_OVERLAP) {
                    EXPECT_FALSE(rectangles_overlap(a.framed, b.framed))
                        << describe(a) << " overlaps " << describe(b);
                } else if (rule(a, b) == NO_TOUCH) {
                    EXPECT_FALSE(rectangles_meet(a.framed, b.framed))
                        << describe(a) << " touches " << describe(b);
                }
            }
        }
    }
}

} // namespace
