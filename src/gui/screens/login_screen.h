// The login screen (display 28): a user name and a password, "Show" to draw the password in
// clear, "Remember me", links to the registration and to the forum's password reminder page,
// and a status line. Its widgets sit in a transparent container of 350 x 450 pixels centred
// on the window while it is shown.
//
// The password field never holds the stored credential: when a login is remembered, show
// puts its name into the user field and a placeholder into the password field, and while
// the placeholder stands a login sends the remembered credential (read again then). The
// first edit of the field takes the placeholder away with what it held; "Show" draws the
// field's own text, so it reveals what the player typed and nothing else. A typed password
// becomes its credential at once: the account service, the game server and the login file
// get only that.
//
// A login (Login::login): an empty name says "username is empty"; during online play the
// name and credential go to the console's login command, otherwise to the account service
// (5 seconds to connect), whose refusal or error text becomes the status. Accepted, the name
// becomes the nickname, the credential the login password, the own customisation textures
// are loaded again, the login is remembered when "Remember me" is on (and the login file is
// left untouched when it is off), and the player is logged in; the screen closes to the game
// when online, else to the state the login screen was opened to return to (the room browser
// when it was opened from "Multi Player") or to the main menu. The status shows on as many
// lines as it needs inside the panel (AccountPanel). Main thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>

#include <string>
#include <vector>

namespace gcn {
class Widget;
}

constexpr int ACCOUNT_SCREEN_WIDTH = 350;
constexpr int ACCOUNT_SCREEN_HEIGHT = 450;
constexpr int LOGIN_TIMEOUT_SECONDS = 5;
// What the password field shows while it stands for the remembered credential.
extern const char *const STORED_LOGIN_PLACEHOLDER;
// The forum's password reminder page, after the forum server's address.
extern const char *const PASSWORD_REMINDER_PAGE;

// A text field whose placeholder stands until the first key that changes its text (the
// placeholder goes with that key, leaving only what the key typed) or a text set over it.
class SecretField : public gcn::UTF8TextField {
  public:
    void keyPressed(gcn::KeyEvent &event) override;
    void setPlaceholder(const std::string &placeholder);
    bool hasPlaceholder() const { return placeholder_ && getText() == placeholder_text_; }

  private:
    bool placeholder_ = false;
    std::string placeholder_text_;
};

// The account screens' container, transparent white, opaque, 350 x 450, which keeps the place
// each widget was added at, and shows the screen's status inside the panel whatever its
// length (showStatus). The text is broken where it is wider than the room from the status
// box's place to x 330, the right edge of the screens' rows (break_lines_to_width). The
// widgets placed below the status keep their places while its last line ends above them, else
// they move down to 1 pixel below it; where they would then pass the panel's foot, every
// widget moves up by as much, as far as the foot of the backdrop's logo band (y 80) allows.
// A text taller still is cut after the last line that fits, which ends in "...". A text that
// fits the status's own room leaves every widget at its place.
class AccountPanel : public gcn::Container {
  public:
    AccountPanel();
    using gcn::Container::add;
    void add(gcn::Widget *widget, int x, int y) override;
    // status: a text box added to this panel (any other is left as it is).
    void showStatus(gcn::TextBox &status, const std::string &text);

  private:
    struct place {
        gcn::Widget *widget;
        int x, y;
    };
    // How far the widgets below the status move down, and every widget up, for a status of
    // the height; false when the panel cannot hold it.
    bool fit(const place &status, int height, int *down, int *up) const;

    std::vector<place> places_;
};

// The account screens' widgets: white on dark grey; the status box on no background, only
// showing its text; buttons on a faint shade, sized to their captions.
void style_account_field(gcn::Widget &field);
void style_account_status(gcn::TextBox &status, gcn::Font *font);
void style_account_button(gcn::Button &button, gcn::Font *font, const char *id,
                          gcn::ActionListener *listener);
// Adds the container centred on top, gives focus its keyboard focus.
void show_account_container(gcn::Container *top, gcn::Container &container, gcn::Widget &focus);

// What an accepted login or registration leaves: nickname, login password, the own textures,
// the login remembered when remember is set, the logged-in flag.
void accept_login(const char *user, const char *credential, bool remember);

class Login : public gui_screen, public gcn::ActionListener {
  public:
    explicit Login(gcn::Container *top);
    ~Login() override;
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override;

    void login();
    void setStatus(const std::string &text);

    gcn::Container &container() { return container_; }
    gcn::TextField &userField() { return user_; }
    SecretField &passwordField() { return password_; }
    gcn::CheckBox &showBox() { return show_; }
    gcn::CheckBox &rememberBox() { return remember_; }
    gcn::TextBox &status() { return status_; }
    gcn::Button &registerButton() { return register_; }

  private:
    gcn::Container *top_;
    TrueTypeFont large_, small_, masked_;
    AccountPanel container_;
    gcn::Label user_label_, register_label_, password_label_, remind_label_;
    gcn::TextBox status_;
    gcn::UTF8TextField user_;
    SecretField password_;
    gcn::Button register_, remind_, cancel_, login_;
    gcn::CheckBox show_, remember_;
    bool shown_ = false;
};
