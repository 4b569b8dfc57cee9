/*
 * Builds the login panel and carries a login from its two text fields to the logged-in state.
 * Buttons and the "Show" box send their ids to Login::action; "login" leads to Login::login, which
 * makes a name and an MD5 credential, hands them to the console or the account service and then
 * calls accept_login. SecretField tracks whether the password field still stands for the stored
 * login. AccountPanel remembers where its widgets were added, so that showStatus can shift them
 * for a long message and put them back.
 */
#include "gui/screens/login_screen.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/line_breaks.h"
#include "online/accounts.h"
#include "online/customs/custom_loading.h"
#include "online/login_file.h"
#include "online/service_settings.h"
#include "platform/md5.h"
#include "platform/shell_open.h"
#include "platform/string_util.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>
#include <guichan/color.hpp>
#include <guichan/keyevent.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

const char *const STORED_LOGIN_PLACEHOLDER = "********";
const char *const PASSWORD_REMINDER_PAGE = "/login.php?do=lostpw";

namespace {

enum {
    LOGIN_TEXT_SIZE = 256, // a name or a password: at most 255 characters
    CREDENTIAL_SIZE = 33,
    CONSOLE_LOGIN_SIZE = 2 * LOGIN_TEXT_SIZE,
};

const gcn::Color FIELD_BACKGROUND(24, 24, 24, 255);
const gcn::Color FIELD_FOREGROUND(255, 255, 255, 255);
const gcn::Color BUTTON_BASE(0, 0, 0, 50);
const gcn::Color CONTAINER_BASE(255, 255, 255, 0);
const gcn::Color STATUS_BACKGROUND(0, 0, 0, 0);

// The status's room ends where the screens' rows end (the Register fields at 210 + 120).
constexpr int STATUS_RIGHT = 330;
// Between the status's last line and the widgets below it: the buttons' frame of a pixel, as
// the login screen's status and buttons stand.
constexpr int STATUS_GAP = 1;
// The backdrop's logo and the header's band under its letters end by y 77 of the panel: the
// widgets moved up stay below them.
constexpr int LOGO_BAND_FOOT = 80;

constexpr int USER_FIELD_WIDTH = 280;
constexpr int PASSWORD_FIELD_WIDTH = 210;
constexpr int CENTRE_X = ACCOUNT_SCREEN_WIDTH / 2;
// The status line ends above "cancel" and "login" at y 370: the small font's line is 18
// pixels high.
constexpr int STATUS_Y = 351;

// Where line number line (from 0) of text starts; the text's length when it has fewer.
size_t line_start(const std::string &text, int line) {
    size_t at = 0;
    for (int k = 0; k < line; ++k) {
        const size_t feed = text.find('\n', at);
        if (feed == std::string::npos) return text.size();
        at = feed + 1;
    }
    return at;
}

void place_label(gcn::Container &container, gcn::Label &label, gcn::Font *font, int x, int y) {
    label.setFont(font);
    label.adjustSize();
    container.add(&label, x, y);
}

void place_centred(gcn::Container &container, gcn::Label &label, gcn::Font *font, int y) {
    // The label takes its width from its font and caption, so both calls come before the centring:
    // a label 100 pixels wide lands at 175 - 50 = 125.
    label.setFont(font);
    label.adjustSize();
    container.add(&label, CENTRE_X - label.getWidth() / 2, y);
}

void place_check_box(gcn::Container &container, gcn::CheckBox &box, gcn::Font *font, int x, int y) {
    style_account_field(box);
    box.setFont(font);
    box.adjustSize();
    container.add(&box, x, y);
}

void place_field(gcn::Container &container, gcn::TextField &field, gcn::Font *font, int width,
                 int x, int y) {
    style_account_field(field);
    field.setFrameSize(1);
    field.setBaseColor(gcn::Color(172, 0, 0, 255));
    field.setFont(font);
    field.adjustSize();
    // adjustSize fits the field to its text, which is still empty here, so the fixed width has to
    // be set after it.
    field.setWidth(width);
    container.add(&field, x, y);
}

void open_password_reminder() {
    const std::string forum = service_address(SERVICE_FORUM);
    if (forum.empty()) return;
    open_with_shell((forum + PASSWORD_REMINDER_PAGE).c_str());
}

} // namespace

void SecretField::keyPressed(gcn::KeyEvent &event) {
    if (!hasPlaceholder()) {
        gcn::UTF8TextField::keyPressed(event);
        return;
    }
    const std::string before = getText();
    // New text goes in at the caret, so its place is read before the key is handled. With 8
    // asterisks and the caret at 8, typing "a" gives 9 characters and substr(8, 1) keeps "a";
    // Backspace gives 7, nothing counts as typed and the field ends up empty.
    const unsigned int caret = getCaretPosition();
    gcn::UTF8TextField::keyPressed(event);
    const std::string after = getText();
    if (after == before) return;
    // What the key typed stays; the placeholder goes.
    std::string typed;
    if (after.size() > before.size() && caret <= after.size())
        typed = after.substr(caret, after.size() - before.size());
    placeholder_ = false;
    setText(typed);
    setCaretPosition(static_cast<unsigned int>(typed.size()));
}

void SecretField::setPlaceholder(const std::string &placeholder) {
    setText(placeholder);
    setCaretPosition(static_cast<unsigned int>(placeholder.size()));
    placeholder_text_ = placeholder;
    placeholder_ = true;
}

AccountPanel::AccountPanel() {
    setBaseColor(CONTAINER_BASE);
    setOpaque(true);
    setSize(ACCOUNT_SCREEN_WIDTH, ACCOUNT_SCREEN_HEIGHT);
}

void AccountPanel::add(gcn::Widget *widget, int x, int y) {
    // The place is recorded as given, since showStatus later moves the widget itself.
    // Container::add is virtual, so helpers that take a gcn::Container record their widgets here
    // too.
    gcn::Container::add(widget, x, y);
    places_.push_back({widget, x, y});
}

bool AccountPanel::fit(const place &status, int height, int *down, int *up) const {
    int top = INT_MAX, below = INT_MAX;
    for (const place &p : places_) {
        top = std::min(top, p.y);
        if (p.y > status.y) below = std::min(below, p.y);
    }
    const int status_foot = status.y + height;
    *down = below == INT_MAX ? 0 : std::max(0, status_foot + STATUS_GAP - below);
    int foot = status_foot;
    for (const place &p : places_) {
        // The status box still has the size of its former text; its new height is already in foot.
        if (p.widget == status.widget) continue;
        foot = std::max(foot, p.y + (p.y > status.y ? *down : 0) + p.widget->getHeight());
    }
    *up = std::max(0, foot - getHeight());
    // With the highest widget at y 160 the panel's widgets may move up by 80 at most, with one at
    // 150 by 70.
    return *up <= std::max(0, top - LOGO_BAND_FOOT);
}

void AccountPanel::showStatus(gcn::TextBox &status, const std::string &text) {
    const auto own = std::find_if(places_.begin(), places_.end(),
                                  [&](const place &p) { return p.widget == &status; });
    if (own == places_.end()) return;
    const gcn::Font &font = *status.getFont();
    const int width = STATUS_RIGHT - own->x;
    std::string shown = break_lines_to_width(font, text, width);
    int rows = 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
    int down = 0, up = 0;
    // fit runs before rows is tested, so down and up belong to the number of rows that is kept.
    // One row is shown even where fit refuses it.
    const int lines = rows;
    while (!fit(*own, rows * font.getHeight(), &down, &up) && rows > 1) --rows;
    if (rows < lines) {
        // Rows were dropped, so a line feed follows the last kept line and end is found. With 2 of
        // the 3 rows of "a\nb\nc" kept, last is 2 and end is 3, and "b" goes to ellipsis_to_width.
        const size_t last = line_start(shown, rows - 1);
        const size_t end = shown.find('\n', last);
        shown =
            shown.substr(0, last) + ellipsis_to_width(font, shown.substr(last, end - last), width);
    }
    status.setText(shown);
    // Positions start from the recorded places, so the shifts of one status do not add to those of
    // the one before, and a short text brings the widgets back.
    for (const place &p : places_) p.widget->setPosition(p.x, p.y - up + (p.y > own->y ? down : 0));
}

void style_account_field(gcn::Widget &field) {
    field.setBackgroundColor(FIELD_BACKGROUND);
    field.setForegroundColor(FIELD_FOREGROUND);
}

void style_account_status(gcn::TextBox &status, gcn::Font *font) {
    style_account_field(status);
    status.setBackgroundColor(STATUS_BACKGROUND);
    status.setFont(font);
    status.setEditable(false);
    status.setEnabled(false);
}

void style_account_button(gcn::Button &button, gcn::Font *font, const char *id,
                          gcn::ActionListener *listener) {
    button.setBaseColor(BUTTON_BASE);
    button.setFont(font);
    button.setActionEventId(id);
    button.addActionListener(listener);
    button.adjustSize();
}

void show_account_container(gcn::Container *top, gcn::Container &container, gcn::Widget &focus) {
    top->add(&container, top->getWidth() / 2 - container.getWidth() / 2,
             top->getHeight() / 2 - container.getHeight() / 2);
    // guichan gives a widget its focus handler through the container it is added to, so the focus
    // can be asked for only once the container is on top.
    focus.requestFocus();
}

void accept_login(const char *user, const char *credential, bool remember) {
    // credential has to be the MD5 text, not the password as typed: the same value goes to the
    // login file, and a later login sends it from there without hashing it again.
    core_account.set_nickname(user);
    gui_import.set_login_password(credential);
    reload_custom_textures();
    if (remember) store_login(user, credential, 1);
    set_logged_in();
}

Login::Login(gcn::Container *top)
    : top_(top), large_(FONT_MEDIUM), small_(FONT_SMALL), masked_(FONT_SMALL),
      user_label_("USERNAME:"), register_label_("Don't have an account?"),
      password_label_("PASSWORD:"), remind_label_("Forgot your password?"), register_("register"),
      remind_("remind me"), cancel_("cancel"), login_("login"), show_("Show", false),
      remember_("Remember me", true) {
    large_.setColor(255, 255, 255, 255);
    small_.setColor(255, 255, 255, 255);
    masked_.setColor(255, 255, 255, 255);
    // masked_ has the size of small_ and differs in this flag, so "Show" can swap the two fonts
    // over the same text.
    masked_.setMasked(true);

    place_centred(container_, user_label_, &large_, 160);
    place_field(container_, user_, &small_, USER_FIELD_WIDTH, 40, 190);
    place_label(container_, register_label_, &small_, 40, 222);
    style_account_button(register_, &small_, "register", this);
    container_.add(&register_, 255, 218);
    place_centred(container_, password_label_, &large_, 250);
    place_field(container_, password_, &masked_, PASSWORD_FIELD_WIDTH, 40, 280);
    show_.setActionEventId("show");
    show_.addActionListener(this);
    place_check_box(container_, show_, &small_, 255, 280);
    place_label(container_, remind_label_, &small_, 40, 312);
    style_account_button(remind_, &small_, "remindme", this);
    container_.add(&remind_, 238, 308);
    place_check_box(container_, remember_, &small_, 40, 333);
    style_account_status(status_, &small_);
    // Widgets added at a greater y than this move down under a long status: here the two buttons
    // at 370, but not the check box at 333.
    container_.add(&status_, 40, STATUS_Y);
    style_account_button(cancel_, &large_, "cancel", this);
    container_.add(&cancel_, 80, 370);
    style_account_button(login_, &large_, "login", this);
    login_.setWidth(cancel_.getWidth());
    container_.add(&login_, 220, 370);
}

// The widgets leave the top container before they are freed.
Login::~Login() {
    hide();
}

void Login::show() {
    if (shown_) return;
    show_account_container(top_, container_, user_);
    shown_ = true;
    char user[LOGIN_TEXT_SIZE], secret[LOGIN_TEXT_SIZE];
    // The credential is read only to learn whether a login is stored. Where the load fails, the
    // fields keep the text they had.
    if (load_stored_login(user, sizeof user, secret, sizeof secret) == 0) {
        user_.setText(user);
        user_.setCaretPosition(static_cast<unsigned int>(std::strlen(user)));
        password_.setPlaceholder(STORED_LOGIN_PLACEHOLDER);
    }
    std::memset(secret, 0, sizeof secret);
}

void Login::hide() {
    // login may have hidden the screen before the destructor calls this, and guichan throws when a
    // container is asked to remove a widget it does not hold.
    if (!shown_) return;
    top_->remove(&container_);
    shown_ = false;
}

void Login::setStatus(const std::string &text) {
    container_.showStatus(status_, text);
}

void Login::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (id == "cancel")
        close_overlay_screens(DISPLAY_LOGIN);
    else if (id == "login")
        login();
    else if (id == "remindme")
        open_password_reminder();
    else if (id == "register")
        open_menu_state(MENU_STATE_REGISTER);
    else if (id == "show")
        password_.setFont(show_.isSelected() ? &small_ : &masked_);
}

void Login::login() {
    char user[LOGIN_TEXT_SIZE];
    n_strncpyz(user, user_.getText().c_str(), sizeof user);
    if (!*user) {
        setStatus("username is empty");
        return;
    }
    char credential[CREDENTIAL_SIZE] = "";
    char stored_user[LOGIN_TEXT_SIZE], stored[LOGIN_TEXT_SIZE];
    // The asterisks are not hashed as a password: while the placeholder stands, the stored
    // credential is used as it is, and if that cannot be read an empty password is hashed instead.
    if (password_.hasPlaceholder() &&
        load_stored_login(stored_user, sizeof stored_user, stored, sizeof stored) == 0) {
        n_strncpyz(credential, stored, sizeof credential);
    } else {
        char password[LOGIN_TEXT_SIZE];
        n_strncpyz(password, password_.hasPlaceholder() ? "" : password_.getText().c_str(),
                   sizeof password);
        md5_string_hex(password, credential, sizeof credential);
        std::memset(password, 0, sizeof password);
    }
    std::memset(stored, 0, sizeof stored);

    // Read once, so that the way the login is sent and the way the screen closes agree.
    const bool online = is_online();
    if (online) {
        command_login(format_message("%s %s", user, credential));
    } else if (http_login(user, credential, LOGIN_TIMEOUT_SECONDS) != 0) {
        setStatus(get_login_reply());
        return;
    } else {
        setStatus("");
    }
    accept_login(user, credential, remember_.isSelected());
    hide();
    if (online) {
        close_overlay_screens(DISPLAY_LOGIN);
        return;
    }
    // The state the login was opened for (the room browser from "Multi Player"), else the
    // main menu.
    const int back = menu_state_return(MENU_STATE_LOGIN);
    // A negative state, or the login state itself, is no place to go back to, so the main menu
    // opens.
    open_menu_state(back >= 0 && back != MENU_STATE_LOGIN ? back : MENU_STATE_MAIN);
}
