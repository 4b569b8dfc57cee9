// The Flame Forge (display 31): an editor of the 52 parameters of fighter 0's first flame,
// each a slider with "-" and "+" and a label "name: value", on six tabbed pages ("MISC",
// "RGB", "AGE", "SIZE", "XYZ", "SFX"), with a name field, "cancel" and "create". The sliders
// start at the parameters' defaults; every change goes into the flame at once, so the fight
// scene shows it, and "+" and "-" never leave the parameter's range. While the editor is
// shown the game state's flame-editor flag is set and the flame takes the sliders' values.
// "cancel" closes it and goes back to the game (as Escape does). "create" opens the forum server's
// preview page of the flame in the system browser, the name percent-encoded and each parameter
// "&name=value" in table order (the address cut at 2047 characters); the browser is reached only
// through the shell-open helper, which opens only http and https addresses. Main thread only.
#pragma once

#include "core/state/player_customs.h"
#include "gui/base/gui_screen.h"
#include "gui/widgets/utf8_textfield.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/window.hpp>

#include <string>

constexpr int FLAME_FORGE_PAGES = 6;
constexpr int FLAME_PARAM_PLUS_ID = 128;  // "+" of parameter i: action id 128 + i
constexpr int FLAME_PARAM_MINUS_ID = 256; // "-" of parameter i: action id 256 + i
constexpr int FLAME_ADDRESS_SIZE = 2048;  // the preview address and its terminator

// The flame the editor edits: fighter 0's first flame record.
flame_record *edited_flame();
// The page parameter i stands on: the page of the table row before it (page 0 for row 0).
int flame_param_page(int param);
// Parameter param's raw value moved by delta and kept within the row's minimum and maximum,
// set into record; the new raw value.
int step_flame_param(flame_record *record, int param, int delta);
// "name: raw".
std::string flame_param_label(const flame_record &record, int param);
// forum + "/vamu_flame.php?preview=1&name=" + the name percent-encoded, then "&name=raw" for
// each parameter; at most FLAME_ADDRESS_SIZE - 1 characters.
std::string flame_preview_address(const char *forum, const std::string &name,
                                  const flame_record &record);

class FlameForge : public gui_screen, public gcn::ActionListener {
  public:
    // Every parameter of the edited flame set to its default, the sliders and labels with it.
    explicit FlameForge(gcn::Container *top);
    ~FlameForge() override;
    // The window added at (5, 5), every slider's value set into the flame, the flag set.
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;

    gcn::Window &window() { return window_; }
    gcn::TabbedArea &tabs() { return tabs_; }
    gcn::Container &page(int page) { return pages_[page]; }
    gcn::Slider &slider(int param) { return sliders_[param]; }
    gcn::Label &label(int param) { return labels_[param]; }
    gcn::Button &plusButton(int param) { return plus_[param]; }
    gcn::Button &minusButton(int param) { return minus_[param]; }
    gcn::UTF8TextField &nameField() { return name_; }
    gcn::Button &cancelButton() { return cancel_; }
    gcn::Button &createButton() { return create_; }

  private:
    // The label of parameter param shows the flame's raw value.
    void showValue(int param);

    gcn::Container *top_;
    gcn::Window window_;
    gcn::UTF8TextField name_;
    gcn::Button cancel_;
    gcn::Button create_;
    gcn::TabbedArea tabs_;
    gcn::Container pages_[FLAME_FORGE_PAGES];
    gcn::Slider sliders_[FLAME_PARAM_COUNT];
    gcn::Label labels_[FLAME_PARAM_COUNT];
    gcn::Button minus_[FLAME_PARAM_COUNT];
    gcn::Button plus_[FLAME_PARAM_COUNT];
    bool shown_ = false;
};
