// Every walked screen laid out by the GUI manager with the bundled fonts, read as a table of
// rectangles: no label or check box overlaps a button, field or slider; no button touches
// another button, a field or a slider (two frames side by side read as one); every caption's
// ink lies inside its widget, and every widget inside what its containers show (a menu row
// beyond its container is cut off). The rich text draws each glyph one pixel into its
// texture, so the ink of a widget sized to its caption's width may reach one pixel past its
// right and bottom edges.
#include "screen_layouts.h"

#include "../platform/window_test_support.h"

#include <gtest/gtest.h>

namespace {

class screen_layout_test : public window_test {};

TEST_F(screen_layout_test, NoTextMeetsAControlAndEveryCaptionFitsItsWidgetAndContainer) {
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    for (const auto &[screen, widgets] : layouts) {
        SCOPED_TRACE(screen);
        EXPECT_GT(widgets.size(), 1u) << "the screen shows its widgets";
        for (const std::string &fault : layout_faults(widgets)) ADD_FAILURE() << fault;
    }
}

} // namespace
