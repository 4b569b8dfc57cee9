// The login and registration screens in the GUI manager, in a real window on Mesa's software
// OpenGL with the toolkit's OpenGL graphics: the password drawn as one star per byte until
// "Show", the remembered login behind a placeholder, the login file left as it was without
// "Remember me" (md5sum), the state a login returns to, the online login through the
// console, the password reminder page through the opener, and the registration's messages
// and way back, and a created account logged in, remembered and sent to the first lesson.
// Every status either screen can show lies inside the panel, clear of the other widgets, by
// the rules the walked screens' layouts are held to.
// The login file, the registration's checks and the account service's client are the real
// ones; the service is an HTTPS peer on loopback that accepts or refuses.
#include "../platform/window_test_support.h"
#include "gui_events.h"
#include "online_test_support.h"
#include "screen_layouts.h"
#include "server_end.h"

#include "core/content/game_rules.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/console/console_seams.h"
#include "gui/gui_manager.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/login_screen.h"
#include "gui/screens/register_screen.h"
#include "online/accounts.h"
#include "online/http_client.h"
#include "online/login_file.h"
#include "online/service_settings.h"
#include "platform/dirs.h"
#include "platform/md5.h"
#include "platform/window/window.h"
#include "program/run_loop.h"
#include "render/fonts.h"
#include "render/scene.h"

#include <guichan/gui.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/rectangle.hpp>

#include <SDL.h>
#include <curl/curl.h>

#include <climits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;
const char *const CREDENTIAL = "5f4dcc3b5aa765d61d8327deb882cf99"; // of "password"

struct login_call {
    std::string user, credential;
};

const char *const REFUSAL = "refused by the test";

std::vector<std::string> nicknames, login_passwords;

std::string credential_of(const std::string &password) {
    char out[33];
    md5_string_hex(password.c_str(), out, sizeof out);
    return out;
}

// The glyph codes the text renderer drew since the last clear.
std::vector<int> glyphs;
text_sink opengl_sink;

class account_screens_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        setenv("XDG_DATA_HOME", (std::string(cwd) + "/home").c_str(), 1);
        ASSERT_EQ(init_data_dirs(), 0);
        clear_logged_in();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        nicknames.clear();
        login_passwords.clear();
        get_play_context()->multiplayer = 0;
        reset_service_settings();
        serve_logins(true);
        set_service_address(SERVICE_FORUM, "https://forum.test:8443");

        gui_import_seam table = {};
        table.set_login_password = [](const char *c) { login_passwords.push_back(c); };
        set_gui_import(&table);
        core_account_seam account = {};
        account.set_nickname = [](const char *name) { nicknames.push_back(name); };
        set_core_account(&account);
        ASSERT_EQ(init_sdl(WIDTH, HEIGHT), 0);
        init_gl_state();
        ASSERT_EQ(init_graphics(), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        ASSERT_EQ(init_world(), 0);
        rules_set_defaults(0, get_freeplay_rules());
        new_game(get_freeplay_rules());
        set_text_sink(nullptr);
        opengl_sink = get_text_sink();
        sink_ = opengl_sink;
        sink_.draw_quad = [](int font, const glyph_entry *glyph, float x, float y) {
            glyphs.push_back(glyph->code);
            opengl_sink.draw_quad(font, glyph, x, y);
        };
        set_text_sink(&sink_);
        manager = new GuiManager(WIDTH, HEIGHT);
    }
    void TearDown() override {
        set_current_menu_state(MENU_STATE_GAME);
        delete manager;
        set_text_sink(nullptr);
        free_fonts();
        free_graphics();
        free_data_dirs();
        unsetenv("XDG_DATA_HOME");
        accounts_.reset();
        reset_service_settings();
        clear_logged_in();
        window_test::TearDown();
    }
    // The account service from now on: a new peer that accepts every login ("PASS") and
    // creates every account ("OK"; the forum's address is the peer's only where a case says
    // so), or refuses each login with REFUSAL.
    void serve_logins(bool accept) {
        accounts_.reset();
        accounts_ = std::make_unique<https_peer>(
            std::string("{\"routes\": {\"/cp/login.php\": {\"pieces\": [\"") +
            (accept ? "PASS" : REFUSAL) + "\"]}, \"/gen_account.php\": {\"pieces\": [\"OK\"]}}}");
        ASSERT_TRUE(accounts_->running());
        set_service_address(SERVICE_ACCOUNTS, accounts_->address().c_str());
        set_https_ca_file(test_certs().authority.c_str());
    }
    // The logins the account service got so far, as the name and the credential it was sent.
    std::vector<login_call> http_logins() const {
        std::vector<login_call> calls;
        const std::string prefix = "/cp/login.php?username=";
        for (const std::string &path : accounts_->request_paths()) {
            if (path.rfind(prefix, 0) != 0) continue;
            const size_t at = path.find("&md5password=");
            calls.push_back({path.substr(prefix.size(), at - prefix.size()),
                             path.substr(at + std::string("&md5password=").size())});
        }
        return calls;
    }
    Login &login() { return *static_cast<Login *>(manager->screen(DISPLAY_LOGIN)); }
    Register &registration() { return *static_cast<Register *>(manager->screen(DISPLAY_REGISTER)); }

    // The glyphs one widget draws through the toolkit's OpenGL graphics.
    std::string drawn(gcn::Widget &widget) {
        gcn::OpenGLGraphics graphics(WIDTH, HEIGHT);
        graphics._beginDraw();
        int x, y;
        widget.getAbsolutePosition(x, y);
        graphics.pushClipArea(gcn::Rectangle(x, y, widget.getWidth(), widget.getHeight()));
        glyphs.clear();
        widget.draw(&graphics);
        graphics.popClipArea();
        graphics._endDraw();
        return std::string(glyphs.begin(), glyphs.end());
    }
    void frame() { manager->logicAndDraw(); }
    void click(gcn::Widget &widget) {
        int x, y;
        widget.getAbsolutePosition(x, y);
        x += 4;
        y += widget.getHeight() / 2;
        for (const SDL_Event &event : left_click_events(x, y)) {
            manager->pushInput(event);
            frame();
        }
    }
    // A key typed into the focused field.
    void type(int symbol, int unicode) {
        for (const SDL_Event &event : key_tap_events(symbol, unicode)) manager->pushInput(event);
        frame();
    }
    std::string login_file() const { return std::string(user_data_dir()) + "/mk_login.dat"; }
    std::string md5sum_of_login_file() {
        return run_command("md5sum '" + login_file() + "' | cut -c1-32");
    }

    GuiManager *manager = nullptr;
    text_sink sink_{};
    std::unique_ptr<https_peer> accounts_;
};

TEST_F(account_screens_test, ShowDrawsTheTypedPasswordAndOtherwiseOneStarPerByte) {
    open_menu_state(MENU_STATE_LOGIN);
    ASSERT_TRUE(login().isShown());
    EXPECT_EQ(login().container().getX(), WIDTH / 2 - 175);
    EXPECT_EQ(login().container().getY(), HEIGHT / 2 - 225);
    EXPECT_TRUE(login().userField().isFocused());
    const std::string typed = "p\xc3\xa4ss"; // 4 characters, 5 bytes
    login().passwordField().setText(typed);
    EXPECT_EQ(drawn(login().passwordField()), "*****");
    click(login().showBox());
    ASSERT_TRUE(login().showBox().isSelected());
    const std::string clear = drawn(login().passwordField());
    EXPECT_EQ(clear.size(), 4u);
    EXPECT_EQ(clear[0], 'p');
    EXPECT_EQ(static_cast<unsigned char>(clear[1]), 0xe4);
    click(login().showBox());
    EXPECT_FALSE(login().showBox().isSelected());
    EXPECT_EQ(drawn(login().passwordField()), "*****");
}

TEST_F(account_screens_test, ARememberedLoginStandsBehindAPlaceholderUntilTheFirstEdit) {
    ASSERT_EQ(store_login("Bob", "password", 1), 0);
    clear_logged_in();
    open_menu_state(MENU_STATE_LOGIN);
    EXPECT_EQ(login().userField().getText(), "Bob");
    EXPECT_EQ(login().passwordField().getText(), STORED_LOGIN_PLACEHOLDER);
    // Even in clear the field shows only the placeholder.
    click(login().showBox());
    EXPECT_EQ(drawn(login().passwordField()), STORED_LOGIN_PLACEHOLDER);
    // The placeholder sends the remembered credential.
    serve_logins(false);
    login().login();
    ASSERT_EQ(http_logins().size(), 1u);
    EXPECT_EQ(http_logins()[0].user, "Bob");
    EXPECT_EQ(http_logins()[0].credential, CREDENTIAL);
    EXPECT_EQ(login().status().getText(), REFUSAL);
    EXPECT_TRUE(login().isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_LOGIN);

    // Each edit takes the placeholder away and leaves what the key typed.
    struct edit_case {
        int symbol, unicode;
        std::string left;
    };
    const edit_case edits[] = {
        {SDLK_x, 'x', "x"},
        {SDLK_BACKSPACE, 8, ""},
        {SDLK_ESCAPE, 27, ""},
    };
    for (const edit_case &edit : edits) {
        login().passwordField().setPlaceholder(STORED_LOGIN_PLACEHOLDER);
        login().passwordField().requestFocus();
        type(SDLK_LEFT, 0); // moving the caret edits nothing
        EXPECT_TRUE(login().passwordField().hasPlaceholder());
        type(edit.symbol, edit.unicode);
        EXPECT_FALSE(login().passwordField().hasPlaceholder()) << edit.symbol;
        EXPECT_EQ(login().passwordField().getText(), edit.left) << edit.symbol;
    }
    login().passwordField().setPlaceholder(STORED_LOGIN_PLACEHOLDER);
    type(SDLK_y, 'y');
    login().login();
    ASSERT_EQ(http_logins().size(), 2u);
    EXPECT_EQ(http_logins()[1].credential, credential_of("y"));

    // A typed password is hashed even when it has the form of a credential.
    login().passwordField().setText(CREDENTIAL);
    login().login();
    ASSERT_EQ(http_logins().size(), 3u);
    EXPECT_EQ(http_logins()[2].credential, credential_of(CREDENTIAL));
}

TEST_F(account_screens_test, RememberMeOffLeavesTheLoginFileAsItWas) {
    ASSERT_EQ(store_login("Bob", "password", 1), 0);
    const std::string before = md5sum_of_login_file();
    ASSERT_EQ(before.size(), 33u);
    clear_logged_in();
    open_menu_state(MENU_STATE_LOGIN);
    login().userField().setText("Eve");
    login().passwordField().setText("secret words");
    click(login().rememberBox());
    ASSERT_FALSE(login().rememberBox().isSelected());
    login().login();
    EXPECT_EQ(md5sum_of_login_file(), before);
    // Logged in all the same, with the credential only, to the main menu.
    ASSERT_EQ(http_logins().size(), 1u);
    EXPECT_EQ(http_logins()[0].credential, credential_of("secret words"));
    EXPECT_EQ(nicknames, std::vector<std::string>{"Eve"});
    EXPECT_EQ(login_passwords, std::vector<std::string>{credential_of("secret words")});
    EXPECT_TRUE(is_logged_in());
    EXPECT_FALSE(login().isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_MAIN);
    EXPECT_TRUE(manager->isShown(DISPLAY_MAIN_MENU));
    EXPECT_EQ(login().status().getText(), "");

    // With it on, the file holds the new login's credential.
    open_menu_state(MENU_STATE_LOGIN);
    login().userField().setText("Eve");
    login().passwordField().setText("secret words");
    click(login().rememberBox());
    ASSERT_TRUE(login().rememberBox().isSelected());
    login().login();
    char user[LOGIN_VALUE_SIZE], secret[LOGIN_VALUE_SIZE];
    ASSERT_EQ(read_stored_login(user, sizeof user, secret, sizeof secret), 0);
    EXPECT_STREQ(user, "Eve");
    EXPECT_EQ(std::string(secret), credential_of("secret words"));
    EXPECT_EQ(read_file(login_file()).find("secret"), std::string::npos);
}

TEST_F(account_screens_test, ALoginGoesWhereItWasOpenedForAndOnlineThroughTheConsole) {
    struct login_case {
        const char *name;
        int multiplayer;
        int return_state; // -1: opened plainly
        std::string user;
        int http_answer;
        int after; // the state
        int shown; // the display shown after it (-1 none checked)
        std::string status;
        size_t http_calls, mlogin_calls;
    };
    const login_case cases[] = {
        {"an empty name", 0, -1, "", 0, MENU_STATE_LOGIN, DISPLAY_LOGIN, "username is empty", 0, 0},
        {"refused", 0, -1, "Eve", 1, MENU_STATE_LOGIN, DISPLAY_LOGIN, "refused by the test", 1, 0},
        {"from the start", 0, MENU_STATE_MAIN, "Eve", 0, MENU_STATE_MAIN, DISPLAY_MAIN_MENU, "", 1,
         0},
        {"from Multi Player", 0, MENU_STATE_MULTIPLAYER, "Eve", 0, MENU_STATE_MULTIPLAYER,
         DISPLAY_MULTIPLAYER, "", 1, 0},
        {"online", 1, -1, "Eve", 1, MENU_STATE_GAME, DISPLAY_HUD, "", 0, 1},
    };
    server_end server; // where the game-server socket's lines arrive
    for (const login_case &c : cases) {
        SCOPED_TRACE(c.name);
        serve_logins(c.http_answer == 0);
        clear_logged_in();
        set_current_menu_state(MENU_STATE_GAME);
        manager->hide(DISPLAY_MULTIPLAYER);
        close_overlay_screens(DISPLAY_LOGIN);
        get_play_context()->multiplayer = c.multiplayer;
        if (c.return_state >= 0)
            open_menu_state_return(MENU_STATE_LOGIN, c.return_state);
        else
            open_menu_state(MENU_STATE_LOGIN);
        login().setStatus("");
        login().userField().setText(c.user);
        login().passwordField().setText("pw");
        login().rememberBox().setSelected(false); // nothing is stored
        login().login();
        frame();
        EXPECT_EQ(get_current_menu_state(), c.after);
        EXPECT_TRUE(manager->isShown(c.shown));
        EXPECT_EQ(login().status().getText(), c.status);
        EXPECT_EQ(http_logins().size(), c.http_calls);
        // The game server's end gets the login line.
        const std::vector<std::string> mlogins = server.take_lines();
        EXPECT_EQ(mlogins.size(), c.mlogin_calls);
        if (c.mlogin_calls) {
            EXPECT_EQ(mlogins[0], "mlogin Eve " + credential_of("pw") + "\n");
        }
    }
    EXPECT_EQ(access(login_file().c_str(), F_OK), -1);
    get_play_context()->multiplayer = 0;
}

TEST_F(account_screens_test, RemindMeOpensTheForumsPageThroughTheOpener) {
    env_guard opener("MULKEVAN_OPENER");
    write_file("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > opened.txt\n");
    ASSERT_EQ(chmod("opener.sh", 0755), 0);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    set_env("MULKEVAN_OPENER", (std::string(cwd) + "/opener.sh").c_str());
    open_menu_state(MENU_STATE_LOGIN);
    gcn::ActionEvent remind(nullptr, "remindme");
    login().action(remind);
    // The opener runs in a process of its own: 10 s at most for its file, on a busy machine.
    for (int i = 0; i < 1000 && read_file("opened.txt").empty(); ++i) usleep(10000);
    EXPECT_EQ(read_file("opened.txt"), "https://forum.test:8443/login.php?do=lostpw\n");
}

TEST_F(account_screens_test, RegisterSaysWhyItRefusesMasksThePasswordAndCancelsToTheLogin) {
    open_menu_state(MENU_STATE_LOGIN);
    click(login().registerButton());
    ASSERT_EQ(get_current_menu_state(), MENU_STATE_REGISTER);
    ASSERT_TRUE(registration().isShown());
    EXPECT_FALSE(login().isShown());
    registration().userField().setText("ab");
    registration().passwordField().setText("pw");
    EXPECT_EQ(drawn(registration().passwordField()), "**");
    registration().create();
    // Shorter than the wrap's first break, but wider than the panel's room: broken at the last
    // blank that fits.
    EXPECT_EQ(registration().status().getText(), "Your username is lesser than 3\ncharacters!");
    EXPECT_TRUE(registration().isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_REGISTER);
    EXPECT_EQ(access(login_file().c_str(), F_OK), -1);
    click(registration().cancelButton());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_LOGIN);
    EXPECT_TRUE(login().isShown());
    EXPECT_FALSE(registration().isShown());
    EXPECT_FALSE(manager->isShown(DISPLAY_MAIN_MENU));
}

TEST_F(account_screens_test, ACreatedAccountIsLoggedInRememberedAndStartsTheFirstLesson) {
    set_service_address(SERVICE_FORUM, accounts_->address().c_str());
    static std::vector<std::string> scripts;
    scripts.clear();
    core_script_seam script = core_script;
    script.load_script = [](const char *path) {
        scripts.push_back(path);
        return 0;
    };
    set_core_script(&script);
    open_menu_state(MENU_STATE_REGISTER);
    registration().userField().setText("Newbie");
    registration().passwordField().setText("password");
    registration().emailField().setText("new@example.test");
    registration().create();
    // The forum got the form once, the one password field standing for both.
    const std::vector<std::string> requests = accounts_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(request_field(requests[0], "path"), "/gen_account.php");
    EXPECT_EQ(request_field(requests[0], "body"),
              "username=Newbie&email=new%40example.test&password=password");
    // Remembered always, as the credential; logged in; the lesson's state.
    char user[LOGIN_VALUE_SIZE], secret[LOGIN_VALUE_SIZE];
    ASSERT_EQ(read_stored_login(user, sizeof user, secret, sizeof secret), 0);
    EXPECT_STREQ(user, "Newbie");
    EXPECT_STREQ(secret, CREDENTIAL);
    EXPECT_EQ(nicknames, std::vector<std::string>{"Newbie"});
    EXPECT_EQ(login_passwords, std::vector<std::string>{CREDENTIAL});
    EXPECT_TRUE(is_logged_in());
    EXPECT_FALSE(registration().isShown());
    EXPECT_EQ(scripts, std::vector<std::string>{"tutorial/tutorial6.lua"});
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
}

// The text's characters other than blanks and line feeds.
std::string inked(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// Where each widget of the tree stands.
std::vector<std::string> places(gcn::Widget &root) {
    std::vector<std::string> out;
    for (const laid_widget &w : lay_out_tree(root))
        out.push_back(std::to_string(w.box.x) + ", " + std::to_string(w.box.y));
    return out;
}

TEST_F(account_screens_test, EveryStatusLiesInsideThePanelClearOfTheOtherWidgets) {
    struct status_case {
        std::string text;
        bool cut; // too tall for the panel: it ends in "..."
    };
    // Each transfer error the library can name, in the texts of both screens.
    std::vector<std::string> transfer_errors;
    for (int code = 1; code < CURL_LAST; ++code) transfer_errors.push_back(http_error_text(code));
    const std::string refusal(
        "Your account is locked after too many failed logins. Wait an hour and try again, or ask "
        "for a new password on the forum at https://forum.mulkevan.invalid/login.php?do=lostpw "
        "and follow the link in the mail we send you. We are truly sorry for the troubles.");
    ASSERT_EQ(refusal.size(), 255u);
    std::vector<status_case> login_cases = {
        {"username is empty", false},
        {"error : failed to start initialize curl", false},
        {refusal, false},
        {"https://forum.mulkevan.invalid/" + std::string(224, 'x'), false},
        {std::string(255, 'W'), true}, // no text of the widest letter fits
    };
    for (const std::string &error : transfer_errors)
        login_cases.push_back({"error : " + error, false});

    open_menu_state(MENU_STATE_LOGIN);
    login().setStatus("");
    frame();
    const std::vector<std::string> login_places = places(login().container());
    for (const status_case &c : login_cases) {
        SCOPED_TRACE(c.text);
        login().setStatus(c.text);
        frame();
        for (const std::string &fault : layout_faults(lay_out_tree(login().container())))
            ADD_FAILURE() << fault;
        const std::string shown = login().status().getText();
        if (c.cut) {
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            EXPECT_EQ(inked(c.text).rfind(inked(shown.substr(0, shown.size() - 3)), 0), 0u);
        } else {
            EXPECT_EQ(inked(shown), inked(c.text));
        }
    }
    // A short status again: every widget at its place.
    login().setStatus("username is empty");
    frame();
    EXPECT_EQ(places(login().container()), login_places);

    // The checks, through the screen's own create.
    click(login().registerButton());
    ASSERT_TRUE(registration().isShown());
    const std::vector<std::string> register_places = places(registration().container());
    for (const char *user : {"", "ab", "abcdefghijk", "ab-cd", "Newbie"}) {
        SCOPED_TRACE(user);
        registration().userField().setText(user);
        registration().create();
        frame();
        EXPECT_EQ(inked(registration().status().getText()), inked(get_register_status()));
        for (const std::string &fault : layout_faults(lay_out_tree(registration().container())))
            ADD_FAILURE() << fault;
    }
    // The service's answers, with the web site's address as it is set and as a long one, shown
    // as create shows them.
    for (const std::string &web :
         {account_web_site(),
          std::string("https://www.mulkevan.invalid/") + std::string(80, 'a')}) {
        std::vector<std::string> texts = {
            "Error! Please create your account from " + web,
            "Network Error! Please create your account from " + web,
            "That username is already in use or does not meet the administrator's standards",
        };
        for (const std::string &error : transfer_errors)
            texts.push_back("Network Error! Please create your account from " + web + ". " + error);
        for (const std::string &text : texts) {
            SCOPED_TRACE(text);
            set_register_status(text.c_str());
            registration().setStatus(register_status_wrapped(REGISTER_STATUS_WRAP));
            frame();
            EXPECT_EQ(inked(registration().status().getText()), inked(get_register_status()));
            for (const std::string &fault : layout_faults(lay_out_tree(registration().container())))
                ADD_FAILURE() << fault;
        }
    }
    registration().setStatus("Please enter your password");
    frame();
    EXPECT_EQ(places(registration().container()), register_places);
}

} // namespace
