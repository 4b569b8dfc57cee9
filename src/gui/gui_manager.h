// The GUI manager: the toolkit's root objects (the OpenGL graphics sized to the window, the
// SDL input, the gcn::Gui, the transparent top container), the global font (the small font)
// and one screen of each kind, shown and hidden by display number. It lives as long as the
// video mode: the run makes it after the fonts and deletes it at exit, and a video reset
// deletes it and makes a new one, so every screen, widget and font starts again. While it
// exists the menu states show and hide its displays. Screens are made in one fixed order
// (see the table in gui_manager.cpp) and freed after the toolkit's objects. A screen shown or
// hidden under a still pointer is told about the pointer by the next frame (or before the
// next click), as if it had moved there. Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/menus/display_table.h"

#include <memory>

union SDL_Event;
class TrueTypeFont;
class GuiInput;
class GuiRoot;
namespace gcn {
class Container;
class Gui;
class OpenGLGraphics;
class Widget;
} // namespace gcn

class GuiManager : public display_set {
  public:
    GuiManager(int width, int height);
    ~GuiManager() override;
    GuiManager(const GuiManager &) = delete;
    GuiManager &operator=(const GuiManager &) = delete;

    // One media-library event into the toolkit's input queue.
    void pushInput(const SDL_Event &event);
    // The keys queued so far go to the focused widget now, not at the frame's logic: the game
    // acts on a key the moment it comes (a Return sends the chat line), so the widget must
    // have had every key before it, or a line typed quickly loses its last characters.
    void takeQueuedKeys();
    // Per frame: the room browser's refresh, the toolkit's logic, then its drawing
    // (which leaves the current colour cache as it found it).
    void logicAndDraw();

    void toggleDisplay(int display) { toggle_display(*this, display); }
    void hideDisplay(int display) { hide_display(*this, display); }
    void activateDisplay(int display) { activate_display(*this, display); }

    // The screen of a display number (null for a number no screen has).
    gui_screen *screen(int display) const;
    gcn::Gui &gui();
    gcn::Container &top() { return *top_; }

    bool isShown(int display) override;
    void show(int display) override;
    void hide(int display) override;
    void setTabbing(bool on) override;
    void focusChatInput() override;
    void activate(int display) override;

  private:
    void sync_pointer();

    std::unique_ptr<TrueTypeFont> font_;
    std::unique_ptr<gcn::Container> top_;
    std::unique_ptr<GuiRoot> gui_;
    std::unique_ptr<gcn::OpenGLGraphics> graphics_;
    std::unique_ptr<GuiInput> input_;
    std::unique_ptr<gui_screen> screens_[DISPLAY_SLOTS];
    // Where the last mouse event put the pointer, and the widget found there when the toolkit
    // last heard of it (only compared, never used: it may be gone).
    bool pointer_known_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
    const gcn::Widget *under_pointer_ = nullptr;
};
