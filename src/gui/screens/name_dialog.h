// The small dialogs that take one name (Save Replay, display 6; Create Room, display 30): a
// red window with a label and a text field in one row and, below them, a "cancel" button and
// the dialog's own button, made from the dialog's row (name_dialog_row). The own button hands
// the field's text (cut to 255 bytes) to the row's submit, "cancel" runs the row's cancel.
//
// - Save Replay: a name saves the current replay as "replay/" + name + ".rpl" through the
//   console's "savereplay" (which refuses a name that is not a plain file name and reports
//   "saved %s" or "unable to save replay" in the chat), then the dialog closes back to the
//   game; an empty name does nothing and the dialog stays open; "cancel" closes it. Shown
//   with the keyboard focus in the field.
// - Create Room: the name joins that room through the lobby (the console's "join": the
//   game-server socket connects to the lobby's address and sends "join %s\n"), the dialog
//   goes away and the room browser and the main menu close back to the game; "cancel" only
//   removes the dialog (the menu state stays 30, and Escape goes back to the room browser).
// Both are shown centred 200 pixels down; showing a shown dialog changes nothing. Main
// thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include <memory>

class NameDialog;

struct name_dialog_row {
    const char *title;
    const char *label;
    int row_y; // the label's and the field's
    int field_x, field_width;
    int button_y;
    const char *submit;  // the own button's caption and action id
    bool own_title_font; // the title in the dialog's font under a bar of 30 (else the
                         // GUI's global font and the toolkit's bar)
    bool submit_as_wide; // the own button as wide as "cancel"
    bool focus_field;    // show gives the field the keyboard focus
    void (*cancel)(NameDialog &dialog);
    void (*on_submit)(NameDialog &dialog, const char *name);
};

class NameDialog : public gui_screen, public gcn::ActionListener {
  public:
    NameDialog(gcn::Container *top, const name_dialog_row &row);
    ~NameDialog() override;
    NameDialog(const NameDialog &) = delete;
    NameDialog &operator=(const NameDialog &) = delete;

    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;
    // The field's text to the row's submit.
    void submit();

    // The dialog's parts, for the tests.
    gcn::Window &window() { return window_; }
    gcn::TextField &field() { return field_; }
    gcn::Button &submitButton() { return submit_; }
    gcn::Button &cancelButton() { return cancel_; }

  private:
    gcn::Container *top_;
    const name_dialog_row &row_;
    TrueTypeFont field_font_;
    TrueTypeFont font_;
    gcn::Window window_;
    gcn::Label label_;
    gcn::UTF8TextField field_;
    gcn::Button cancel_;
    gcn::Button submit_;
    bool shown_ = false;
};

std::unique_ptr<gui_screen> make_save_replay_screen(gcn::Container *top);
std::unique_ptr<gui_screen> make_create_room_screen(gcn::Container *top);
