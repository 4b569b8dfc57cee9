// The Flame Browser (display 5): five slots of flame ids for the own fighter (fighter 0),
// each a field with "-" and "+", and "Load" and "Close". Every "+", "-" and "Load" brings the
// five ids into the flame cache's range and loads them at once through the console's
// "loadflame" ("0 id id id id id"); the screen stays open and keeps its ids between showings.
// "+" on the cache's last id wraps to 0 and "-" on 0 wraps to the last id; a typed id below 0
// becomes 0 and one beyond the last id the last id (0 while the cache has not been read). The
// fields take the keys from the game while focused. Main thread only.
#pragma once

#include "core/state/player_customs.h"
#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include <array>
#include <string>

enum {
    FLAME_PLUS_ID = 0,   // "+" of slot i: action id i
    FLAME_MINUS_ID = 16, // "-" of slot i: action id 16 + i
};

using flame_slot_texts = std::array<std::string, FLAME_COUNT>;

// The number a slot's text holds (as atoi reads it, limited to the int range).
int flame_slot_number(const std::string &text);
// The text after "+" and "-" with a cache of count records: "+" gives the next id, or 0 after
// the last (the ids compared as unsigned numbers); "-" gives the id before, the last id
// before 0.
std::string flame_slot_up(const std::string &text, int count);
std::string flame_slot_down(const std::string &text, int count);
// Every slot brought into 0 .. count - 1 (0 while count is 0) and written as its number.
void clamp_flame_slots(flame_slot_texts &slots, int count);
// The "loadflame" argument of the slots: fighter 0 and the five texts.
std::string flame_load_line(const flame_slot_texts &slots);

class FlameBrowser : public gui_screen, public gcn::ActionListener {
  public:
    explicit FlameBrowser(gcn::Container *top);
    ~FlameBrowser() override;
    // The window added at (10, 10).
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;

    // The slots clamped into the cache's range, then loaded.
    void apply();

    gcn::Window &window() { return window_; }
    gcn::UTF8TextField &field(int slot) { return fields_[slot]; }
    gcn::Button &plusButton(int slot) { return plus_[slot]; }
    gcn::Button &minusButton(int slot) { return minus_[slot]; }
    gcn::Button &loadButton() { return load_; }
    gcn::Button &closeButton() { return close_; }

  private:
    gcn::Container *top_;
    TrueTypeFont font_;
    gcn::Window window_;
    gcn::Button close_;
    gcn::Button load_;
    gcn::Label labels_[FLAME_COUNT];
    gcn::UTF8TextField fields_[FLAME_COUNT];
    gcn::Button minus_[FLAME_COUNT];
    gcn::Button plus_[FLAME_COUNT];
    bool shown_ = false;
};
