// The game's own widgets over the toolkit's, and the colours the screens share.
//
// MKButton draws only its caption in its TrueTypeFont (no face, frame or background); while
// the mouse is over it or it has the keyboard focus it draws its hover caption instead,
// swinging around its place with an amplitude that decays as 4 / t, t growing with the frame
// time. The first hovered frame (t = 0) draws at the limit offset, 4 pixels.
// MKListBox draws the rows that fall into the clip area (one more at most) with a selection
// band and no background; without a model it draws nothing.
// MKClickListBox also tells a double click: a second action on the same row before the
// window of 400 ms that the first opened has passed (the window is not renewed, so a third
// click within it counts too); an action on another row clears it. It listens to its own
// actions first, so its state is up to date for every listener a screen adds later.
// The text focus listener tells the game that the keys belong to a GUI text field while one
// it listens to has the keyboard focus (set_gui_text_focus, 1 on gaining it, 0 on losing it);
// drop_text_focus takes the focus from such a field before its window leaves the top
// container, since the toolkit then forgets the focus without telling anyone.
// MKScrollArea keeps the toolkit's drawing order with a flat look: outlined up and down
// buttons, no vertical bar, a yellow horizontal band and an outlined vertical marker.
// Main thread only.
#pragma once

#include <guichan/actionlistener.hpp>
#include <guichan/color.hpp>
#include <guichan/focuslistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/scrollarea.hpp>

#include <string>

class TrueTypeFont;

inline const gcn::Color color_clear(0, 0, 0, 0);
inline const gcn::Color color_shade(0, 0, 0, 191);
inline const gcn::Color color_veil(255, 255, 255, 100);
inline const gcn::Color color_dark_red(172, 0, 0, 255);

// The double-click window, milliseconds of the frame clock.
constexpr int DOUBLE_CLICK_MS = 400;

class MKButton : public gcn::Button {
  public:
    MKButton();
    ~MKButton() override;
    void draw(gcn::Graphics *graphics) override;
    void mouseEntered(gcn::MouseEvent &event) override;
    void mouseExited(gcn::MouseEvent &event) override;

    // The font must be set before the first draw; the button does not own it.
    void setCaptionFont(TrueTypeFont *font) { font_ = font; }
    void setHoverCaption(const std::string &caption) { hover_caption_ = caption; }
    bool isHovered() const { return hovered_; }
    // Whether it draws its hover caption: while hovered or focused.
    bool showsHoverCaption() const { return hovered_ || isFocused(); }
    float getPhase() const { return phase_; }

  private:
    TrueTypeFont *font_ = nullptr;
    bool hovered_ = false;
    std::string hover_caption_;
    float phase_ = 0;
};

// The hover caption's horizontal offset at phase t: sin(t) x 4 / t, and 4 at t = 0.
float wobble_offset(float t);

class MKListBox : public gcn::ListBox {
  public:
    void draw(gcn::Graphics *graphics) override;
};

class MKClickListBox : public MKListBox, public gcn::ActionListener {
  public:
    MKClickListBox();
    ~MKClickListBox() override;
    void action(const gcn::ActionEvent &event) override;
    bool isDoubleClicked() const { return double_clicked_; }

  private:
    int last_row_ = -1;
    int deadline_ = 0;
    bool double_clicked_ = false;
};

class MKScrollArea : public gcn::ScrollArea {
  public:
    explicit MKScrollArea(gcn::Widget *content);
    MKScrollArea();
    ~MKScrollArea() override;
    void setMarkerColor(int r, int g, int b, int a);

  protected:
    void drawUpButton(gcn::Graphics *graphics) override;
    void drawDownButton(gcn::Graphics *graphics) override;
    void drawVBar(gcn::Graphics *graphics) override;
    void drawHBar(gcn::Graphics *graphics) override;
    void drawVMarker(gcn::Graphics *graphics) override;

  private:
    void initColors();
    // The outline of an up or down button; the arrow's offset (1 while pressed).
    int drawButtonFace(gcn::Graphics *graphics, const gcn::Rectangle &area, bool pressed);
    gcn::Color bar_color_{255, 255, 0, 255};
    gcn::Color marker_color_{0, 0, 0, 255};
};

class MKTextFocusListener : public gcn::FocusListener {
  public:
    void focusGained(const gcn::Event &event) override;
    void focusLost(const gcn::Event &event) override;
};

// The one listener the screens' text fields share.
MKTextFocusListener &text_focus_listener();

// When field has the keyboard focus: the focus dropped, its listeners told.
void drop_text_focus(gcn::Widget &field);
