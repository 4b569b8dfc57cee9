// A model of the GUI's screens for the display rules and the menu states: the shown flags of
// the displays and what else the rules ask of the GUI, recorded.
#pragma once

#include "gui/menus/display_table.h"

#include <set>
#include <vector>

using shown_set = std::set<int>;

class display_model : public display_set {
  public:
    shown_set shown;
    int tabbing = -1; // -1: never set
    int focus_requests = 0;
    std::vector<int> activations;

    bool isShown(int display) override { return shown.count(display) != 0; }
    void show(int display) override { shown.insert(display); }
    void hide(int display) override { shown.erase(display); }
    void setTabbing(bool on) override { tabbing = on ? 1 : 0; }
    void focusChatInput() override { ++focus_requests; }
    void activate(int display) override { activations.push_back(display); }
};
