// The Setup screen (display 11): the first 17 Setup settings (platform/setup_settings.h; the
// last row, "Beginner", is not shown), each a caption with a check box (on/off rows) or a
// number field, and "OK" and "Cancel". Every showing reads the settings' current values
// again, so what was changed and then cancelled shows its stored value. "OK" sets each row
// whose value differs from the stored one; both buttons then close the screen as the Setup
// menu state closes (back to the game; a window resize when a changed setting needs one).
// Main thread only.
#pragma once

#include "gui/screens/setting_rows.h"

enum { SETUP_SHOWN_ROWS = 17 };

// What the screen's rows hold, row by row.
using setup_values = row_values<SETUP_SHOWN_ROWS>;

// The settings' current values: a box is on unless the text is "0"; a field takes the text.
setup_values read_setup_values();
// Sets each row whose current text can be read and differs: a box (0 or 1) against the
// current value as a number, a field's text (at most 255 characters) against the current
// text, compared exactly.
void apply_setup_values(const setup_values &values);

class Setup : public settings_screen<SETUP_SHOWN_ROWS> {
  public:
    explicit Setup(gcn::Container *top);
    void fill() override;
    // The changed rows set, then the Setup state's close.
    void apply() override;

  private:
    // The Setup state's close.
    void cancel() override;
    // Centred on the "width" option, 10 pixels down.
    void place(int &x, int &y) const override;
};
