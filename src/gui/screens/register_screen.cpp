/*
 * Builds the registration panel and turns its three fields into a new, logged-in account. create
 * sends the texts to register_account; a refusal goes to the status box, while success makes the
 * credential, calls accept_login and opens the first lesson. The panel, the styling and the steps
 * after acceptance are shared with the login screen.
 */
#include "gui/screens/register_screen.h"

#include "gui/menus/menu_states.h"
#include "online/accounts.h"
#include "platform/md5.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>

#include <cstring>

namespace {

enum { CREDENTIAL_SIZE = 33 };

constexpr int FIELD_X = 210;
constexpr int FIELD_WIDTH = 120;
constexpr int LABEL_X = 40;

void place_row(gcn::Container &container, gcn::Label &label, gcn::TextField &field,
               gcn::Font *label_font, gcn::Font *field_font, int y) {
    label.setFont(label_font);
    label.adjustSize();
    container.add(&label, LABEL_X, y);
    style_account_field(field);
    field.setFont(field_font);
    field.adjustSize();
    // adjustSize fits a field to its text, so the common width is set after it.
    field.setWidth(FIELD_WIDTH);
    container.add(&field, FIELD_X, y);
}

} // namespace

Register::Register(gcn::Container *top)
    : top_(top), large_(FONT_MEDIUM), small_(FONT_SMALL), masked_(FONT_SMALL), title_("Register"),
      user_label_("Username"), password_label_("Password"), email_label_("Email (optional)"),
      cancel_("cancel"), create_("create") {
    large_.setColor(255, 255, 255, 255);
    small_.setColor(255, 255, 255, 255);
    masked_.setColor(255, 255, 255, 255);
    masked_.setMasked(true);

    title_.setFont(&large_);
    title_.adjustSize();
    container_.add(&title_, ACCOUNT_SCREEN_WIDTH / 2 - title_.getWidth() / 2, 150);
    place_row(container_, user_label_, user_, &small_, &small_, 190);
    place_row(container_, password_label_, password_, &small_, &masked_, 220);
    place_row(container_, email_label_, email_, &small_, &small_, 250);
    style_account_status(status_, &small_);
    status_.setSize(10, 50);
    // The buttons start 90 pixels lower, at 370: with lines of 18 pixels, four end at 352 and move
    // nothing, while five end at 370 and push the buttons down by 1.
    container_.add(&status_, LABEL_X, 280);
    style_account_button(cancel_, &large_, "cancel", this);
    container_.add(&cancel_, 80, 370);
    style_account_button(create_, &large_, "create", this);
    container_.add(&create_, 220, 370);
}

// The widgets leave the top container before they are freed.
Register::~Register() {
    hide();
}

void Register::show() {
    if (shown_) return;
    show_account_container(top_, container_, user_);
    shown_ = true;
}

void Register::hide() {
    if (!shown_) return;
    shown_ = false;
    top_->remove(&container_);
}

void Register::setStatus(const std::string &text) {
    container_.showStatus(status_, text);
}

void Register::action(const gcn::ActionEvent &event) {
    if (event.getId() == "cancel")
        close_menu_state(MENU_STATE_REGISTER);
    else if (event.getId() == "create")
        create();
}

void Register::create() {
    const std::string user = user_.getText();
    const std::string password = password_.getText();
    // There is one password field: the password is also its own repetition.
    if (register_account(user.c_str(), password.c_str(), password.c_str(), email_.getText().c_str(),
                         REGISTER_TIMEOUT_SECONDS) != 0) {
        // The text comes back already wrapped by character count, and showStatus breaks it again
        // where a line is still wider than the panel's room.
        setStatus(register_status_wrapped(REGISTER_STATUS_WRAP));
        return;
    }
    char credential[CREDENTIAL_SIZE];
    // register_account was given the password as typed; accept_login wants the MD5 text, 32
    // hexadecimal digits and a terminating zero.
    md5_string_hex(password.c_str(), credential, sizeof credential);
    accept_login(user.c_str(), credential, true);
    hide();
    open_menu_state(MENU_STATE_FIRST_LESSON);
}
