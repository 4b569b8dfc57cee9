// The registration screen (display 29): a user name, a password (masked, typed once: it is
// also its own repetition), an optional e-mail address and a status box, in a transparent
// container of 350 x 450 pixels centred on the window while it is shown.
//
// "create" (Register::create) asks the account service to register the account (1 second
// to connect); a refusal or a failed check shows the service's status text in the box,
// wrapped at the first blank after every 30 characters and shown inside the panel
// (AccountPanel), and the screen stays. Created, the account is logged in as by the login
// screen and always remembered, the screen closes and the first lesson for new players starts
// (menu state 22). "cancel" goes back to the login screen. Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/screens/login_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>

#include <string>

constexpr int REGISTER_TIMEOUT_SECONDS = 1;
constexpr int REGISTER_STATUS_WRAP = 30;
constexpr int MENU_STATE_FIRST_LESSON = 22;

class Register : public gui_screen, public gcn::ActionListener {
  public:
    explicit Register(gcn::Container *top);
    ~Register() override;
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;

    void create();
    void setStatus(const std::string &text);

    gcn::Container &container() { return container_; }
    gcn::TextField &userField() { return user_; }
    gcn::TextField &passwordField() { return password_; }
    gcn::TextField &emailField() { return email_; }
    gcn::TextBox &status() { return status_; }
    gcn::Button &cancelButton() { return cancel_; }

  private:
    gcn::Container *top_;
    TrueTypeFont large_, small_, masked_;
    AccountPanel container_;
    gcn::Label title_, user_label_, password_label_, email_label_;
    gcn::UTF8TextField user_, password_, email_;
    gcn::TextBox status_;
    gcn::Button cancel_, create_;
    bool shown_ = false;
};
