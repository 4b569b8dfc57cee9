/*
 * Draws the toolkit's widgets in a flat style and keeps the little state they need between frames.
 * The toolkit calls the draw and event methods: mouse events set a button's flags and phase for
 * its next draw, and a list's own action updates its double-click state. The swing and the double
 * click run on the game's frame time and clock, not on a timer of their own. Focus changes of text
 * fields reach the input layer as a single flag.
 */
#include "gui/widgets/widgets.h"

#include "core/state/game_state.h"
#include "gui/base/gui_input.h"
#include "gui/widgets/truetypefont.h"

#include <guichan/focushandler.hpp>
#include <guichan/graphics.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/rectangle.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float WOBBLE_AMPLITUDE = 4; // pixels at t = 0, decaying as 4 / t
constexpr float WOBBLE_RATE = 0.05f;  // phase per millisecond of frame time
constexpr int PRESSED_SHADE = 48;     // a pressed button face, and the bar's edge line
constexpr int BAR_SHADE = 16;         // the horizontal bar's band
constexpr int SCROLLBAR_WIDTH = 12;
constexpr int BUTTON_SCROLL_AMOUNT = 10;

// c less n in each of r, g and b (not below 0), with alpha a.
gcn::Color darker(const gcn::Color &c, int n, int a) {
    return gcn::Color(std::max(c.r - n, 0), std::max(c.g - n, 0), std::max(c.b - n, 0), a);
}

} // namespace

float wobble_offset(float t) {
    // The test keeps 4 / 0 out of the product, which would not be a number. A 16 ms frame adds 0.8
    // to the phase, and the offset there is sin(0.8) x 5, about 3.6 pixels.
    return t == 0 ? WOBBLE_AMPLITUDE : std::sin(t) * (WOBBLE_AMPLITUDE / t);
}

MKButton::MKButton() : gcn::Button("") {
    // mouseEntered asks for the focus, which the toolkit grants to focusable widgets.
    setFocusable(true);
    setFrameSize(0);
}

MKButton::~MKButton() = default;

void MKButton::draw(gcn::Graphics *graphics) {
    if (!showsHoverCaption()) {
        font_->drawString(graphics, getCaption(), 0, 0);
        // Reset while the plain caption shows, so that a focus gained without the mouse also
        // starts its swing from 0.
        phase_ = 0;
        return;
    }
    font_->drawStringf(graphics, hover_caption_, wobble_offset(phase_), 0);
    // Advanced after drawing, so the first frame is drawn at phase 0.
    phase_ += static_cast<float>(get_game_state()->frame_time) * WOBBLE_RATE;
}

void MKButton::mouseEntered(gcn::MouseEvent &event) {
    gcn::Button::mouseEntered(event);
    // A button that kept the focus goes on showing its hover caption and draw does not reset the
    // phase, so the mouse coming back has to restart the swing here.
    phase_ = 0;
    hovered_ = true;
    requestFocus();
}

void MKButton::mouseExited(gcn::MouseEvent &event) {
    gcn::Button::mouseExited(event);
    // The focus taken on entering stays, so the hover caption remains until the focus moves
    // elsewhere.
    hovered_ = false;
}

void MKListBox::draw(gcn::Graphics *graphics) {
    gcn::ListModel *model = getListModel();
    if (!model) return;
    graphics->setFont(getFont());
    int h = static_cast<int>(getRowHeight());
    // Guards the divisions by h below.
    if (h <= 0) return;
    int rows = graphics->getCurrentClipArea().height / h + 1;
    int n = model->getNumberOfElements();
    if (n <= 0) return;
    rows = std::min(rows, n);
    // A scrolled list has a negative y: at -45 with rows of 20 the division truncates to -2, so
    // drawing starts at row 2, which is partly in view.
    int first = getY() < 0 ? -(getY() / h) : 0;
    int font_height = getFont()->getHeight();
    for (int i = first; i < first + rows && i < n; ++i) {
        int y = i * h;
        if (i == getSelected()) {
            graphics->setColor(getSelectionColor());
            graphics->fillRectangle(gcn::Rectangle(0, y, getWidth(), h));
            graphics->setColor(getForegroundColor());
        }
        // Centres the text in its row: a row of 20 and a font of 12 put it 4 pixels down. A row no
        // higher than the font starts the text at its top.
        int text_y = h > font_height ? y + h / 2 - font_height / 2 : y;
        graphics->drawText(model->getElementAt(i), 1, text_y, gcn::Graphics::LEFT);
    }
}

MKClickListBox::MKClickListBox() {
    addActionListener(this);
}

MKClickListBox::~MKClickListBox() {
    removeActionListener(this);
}

// An action at 1000 opens a window until 1400: one on the same row at 1300 is a double click, one
// at 1400 or later opens a new window. Time alone does not clear the flag; it stands until the
// next action, so a listener should read it while handling the action.
void MKClickListBox::action(const gcn::ActionEvent &) {
    int now = get_play_context()->current_time;
    int row = getSelected();
    if (row == last_row_) {
        if (now < deadline_) {
            double_clicked_ = true;
        } else {
            deadline_ = now + DOUBLE_CLICK_MS;
            double_clicked_ = false;
        }
        return;
    }
    deadline_ = now + DOUBLE_CLICK_MS;
    double_clicked_ = false;
    last_row_ = row;
}

MKScrollArea::MKScrollArea(gcn::Widget *content) : gcn::ScrollArea(content, SHOW_AUTO, SHOW_AUTO) {
    initColors();
}

MKScrollArea::MKScrollArea() : gcn::ScrollArea() { // both policies automatic already
    initColors();
}

MKScrollArea::~MKScrollArea() = default;

// The drawing methods read these colours back: the base colour gives the button outlines and the
// bar's alpha, the foreground the arrows, which have alpha 0 until another foreground is set.
void MKScrollArea::initColors() {
    setScrollbarWidth(SCROLLBAR_WIDTH);
    setUpButtonScrollAmount(BUTTON_SCROLL_AMOUNT);
    setDownButtonScrollAmount(BUTTON_SCROLL_AMOUNT);
    setLeftButtonScrollAmount(BUTTON_SCROLL_AMOUNT);
    setRightButtonScrollAmount(BUTTON_SCROLL_AMOUNT);
    setOpaque(true);
    setBackgroundColor(color_veil);
    setForegroundColor(color_clear);
    setBaseColor(color_shade);
}

void MKScrollArea::setMarkerColor(int r, int g, int b, int a) {
    marker_color_ = gcn::Color(r, g, b, a);
}

int MKScrollArea::drawButtonFace(gcn::Graphics *graphics, const gcn::Rectangle &area,
                                 bool pressed) {
    gcn::Color base = getBaseColor();
    graphics->setColor(pressed ? darker(base, PRESSED_SHADE, base.a) : base);
    // Drawn from 0, 0 because the caller has already pushed the button's area as the clip area.
    graphics->drawRectangle(gcn::Rectangle(0, 0, area.width, area.height));
    // Left set for the arrow lines that the caller draws next.
    graphics->setColor(getForegroundColor());
    return pressed ? 1 : 0;
}

void MKScrollArea::drawUpButton(gcn::Graphics *graphics) {
    gcn::Rectangle area = getUpButtonDimension();
    graphics->pushClipArea(area);
    int o = drawButtonFace(graphics, area, mUpButtonPressed);
    // Both axes use the height, which suits a square button. At height 12 three lines run at y 5,
    // 6 and 7, from x 6 to 6, 5 to 7 and 4 to 8: a triangle pointing up.
    int h = area.height;
    for (int i = 0; i < h / 4; ++i)
        graphics->drawLine(h / 2 - i + o, h / 4 + 2 + i + o, h / 2 + i + o, h / 4 + 2 + i + o);
    graphics->popClipArea();
}

void MKScrollArea::drawDownButton(gcn::Graphics *graphics) {
    gcn::Rectangle area = getDownButtonDimension();
    graphics->pushClipArea(area);
    int o = drawButtonFace(graphics, area, mDownButtonPressed);
    // The same triangle upside down: at height 12 the tip is at y 7 and the widest line at y 5.
    int h = area.height;
    for (int i = 0; i < h / 4; ++i)
        graphics->drawLine(h / 2 - i + o, h / 2 + 1 - i + o, h / 2 + i + o, h / 2 + 1 - i + o);
    graphics->popClipArea();
}

// The empty body replaces the toolkit's own bar; without this override that bar would be painted
// again.
void MKScrollArea::drawVBar(gcn::Graphics *) {}

void MKScrollArea::drawHBar(gcn::Graphics *graphics) {
    gcn::Rectangle area = getHorizontalBarDimension();
    graphics->pushClipArea(area);
    // The bar takes its transparency from the base colour, not from bar_color_: with the initial
    // colours the band is (239, 239, 0) at alpha 191.
    int alpha = getBaseColor().a;
    graphics->setColor(darker(bar_color_, BAR_SHADE, alpha));
    graphics->fillRectangle(gcn::Rectangle(0, 0, area.width, area.height));
    graphics->setColor(darker(bar_color_, PRESSED_SHADE, alpha));
    graphics->drawLine(0, 0, area.width, 0);
    graphics->popClipArea();
}

void MKScrollArea::drawVMarker(gcn::Graphics *graphics) {
    gcn::Rectangle area = getVerticalMarkerDimension();
    graphics->pushClipArea(area);
    graphics->setColor(marker_color_);
    // Leaves one pixel free at the left and top; the right and bottom lines lie on the area's
    // edge.
    graphics->drawRectangle(gcn::Rectangle(1, 1, area.width - 1, area.height - 1));
    graphics->popClipArea();
}

void MKTextFocusListener::focusGained(const gcn::Event &) {
    // One flag serves all fields and is not a count, so when the focus moves between two fields
    // the loss must be reported before the gain, or the flag would end at 0.
    set_gui_text_focus(1);
}

void MKTextFocusListener::focusLost(const gcn::Event &) {
    set_gui_text_focus(0);
}

MKTextFocusListener &text_focus_listener() {
    // Created on the first call and kept until the program ends, so fields can hold its address
    // without owning it.
    static MKTextFocusListener listener;
    return listener;
}

void drop_text_focus(gcn::Widget &field) {
    gcn::FocusHandler *focus = field._getFocusHandler();
    // The handler is null for a widget outside a running GUI. The focus test keeps this call from
    // taking the focus away from another widget.
    if (focus && field.isFocused()) focus->focusNone();
}
