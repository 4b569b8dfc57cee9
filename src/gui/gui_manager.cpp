#include "gui/gui_manager.h"

#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_input.h"
#include "gui/hud/hud_player_list.h"
#include "gui/menus/main_menu.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/file_list_screen.h"
#include "gui/screens/flame_browser.h"
#include "gui/screens/flame_forge.h"
#include "gui/screens/game_rules_screen.h"
#include "gui/screens/login_screen.h"
#include "gui/screens/name_dialog.h"
#include "gui/screens/register_screen.h"
#include "gui/screens/room_browser.h"
#include "gui/screens/setup_screen.h"
#include "gui/widgets/truetypefont.h"
#include "render/current_color.h"
#include "render/fonts.h"

#include <guichan/gui.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <SDL.h>

// The toolkit's root, which hands its queued keys on when asked as well as at its logic.
class GuiRoot : public gcn::Gui {
  public:
    void take_queued_keys() { handleKeyInput(); }
};

namespace {

// The chat line, bound for the console's tab commands and the program's keys while it lives.
class chat_line_screen : public gui_screen {
  public:
    explicit chat_line_screen(gcn::Container *top) : chat_(top) { bind_chat_input(&chat_); }
    ~chat_line_screen() override {
        if (bound_chat_input() == &chat_) bind_chat_input(nullptr);
    }
    void show() override { chat_.show(); }
    void hide() override { chat_.hide(); }
    bool isShown() const override { return chat_.isShown(); }
    void activate() override { chat_.sendLine(); }
    void focusInput() override { chat_.focusInputField(); }

  private:
    ChatInput chat_;
};

struct screen_row;
using screen_maker = std::unique_ptr<gui_screen> (*)(gcn::Container *top, const screen_row &row);

struct screen_row {
    int display;
    const char *name;
    screen_maker make;
};

int count_rows(const main_menu_item *table) {
    int rows = 0;
    while (table[rows].index != -1) ++rows;
    return rows;
}

std::unique_ptr<gui_screen> make_menu(gcn::Container *top, const screen_row &row) {
    const main_menu_item *table = main_menu_table(row.display);
    return std::make_unique<MainMenu>(top, table, count_rows(table));
}

// A screen made from the top container alone.
template <class Screen>
std::unique_ptr<gui_screen> make_screen(gcn::Container *top, const screen_row &) {
    return std::make_unique<Screen>(top);
}

// A screen whose maker needs only the top container.
template <std::unique_ptr<gui_screen> (*MAKE)(gcn::Container *)>
std::unique_ptr<gui_screen> made_by(gcn::Container *top, const screen_row &) {
    return MAKE(top);
}

// The fixed order in which the screens are made, each by its own maker.
constexpr screen_row SCREENS[] = {
    {DISPLAY_GAME_RULES, "Game Rules", make_screen<GameRules>},
    {DISPLAY_MAIN_MENU, "MainMenu", make_menu},
    {DISPLAY_OPTIONS_MENU, "MainMenu", make_menu},
    {DISPLAY_FREE_PLAY_MENU, "MainMenu", make_menu},
    {DISPLAY_FIGHT_SCHOOL_MENU, "MainMenu", make_menu},
    {DISPLAY_UTILS_MENU, "MainMenu", make_menu},
    {DISPLAY_SAVE_REPLAY, "Save Replay", made_by<make_save_replay_screen>},
    {DISPLAY_MODS, "Mods", made_by<make_mods_screen>},
    {DISPLAY_CREATE_ROOM, "Create Room", made_by<make_create_room_screen>},
    {DISPLAY_FLAME_FORGE, "Flame Forge", make_screen<FlameForge>},
    {DISPLAY_LOGIN, "Login", make_screen<Login>},
    {DISPLAY_REGISTER, "Register", make_screen<Register>},
    {DISPLAY_MULTIPLAYER, "Multi Player", make_screen<Multiplayer>},
    {DISPLAY_HUD, "Hud", make_screen<Hud>},
    {DISPLAY_CHAT_INPUT, "ChatInput", make_screen<chat_line_screen>},
    {DISPLAY_SETUP, "Setup", make_screen<Setup>},
    {DISPLAY_SCRIPTS, "Scripts", made_by<make_scripts_screen>},
    {DISPLAY_SHADERS, "Shaders", made_by<make_shaders_screen>},
    {DISPLAY_FLAME_BROWSER, "Flame Browser", make_screen<FlameBrowser>},
    {DISPLAY_REPLAYS, "Replays", made_by<make_replays_screen>},
    {-1, "", nullptr},
};

// The deepest shown widget at (x, y) of the top container (the container itself when no
// child is there).
gcn::Widget *widget_at(gcn::Widget *widget, int x, int y) {
    while (gcn::Widget *child = widget->getWidgetAt(x, y)) {
        x -= child->getX();
        y -= child->getY();
        widget = child;
    }
    return widget;
}

} // namespace

GuiManager::GuiManager(int width, int height)
    : graphics_(std::make_unique<gcn::OpenGLGraphics>(width, height)),
      input_(std::make_unique<GuiInput>()) {
    gui_ = std::make_unique<GuiRoot>();
    gui_->setGraphics(graphics_.get());
    gui_->setInput(input_.get());
    top_ = std::make_unique<gcn::Container>();
    top_->setDimension(gcn::Rectangle(0, 0, width, height));
    top_->setOpaque(false);
    gui_->setTop(top_.get());
    font_ = std::make_unique<TrueTypeFont>(FONT_SMALL);
    gcn::Widget::setGlobalFont(font_.get());
    for (const screen_row *row = SCREENS; row->display != -1; ++row)
        screens_[row->display] = row->make(top_.get(), *row);
    bind_menu_displays(this);
}

GuiManager::~GuiManager() {
    if (get_menu_displays() == this) bind_menu_displays(nullptr);
    // Every screen leaves the top container first; then the toolkit, and only then the
    // screens' widgets, which no focus handling knows any more.
    for (auto &screen : screens_)
        if (screen) screen->hide();
    gui_.reset();
    graphics_.reset();
    input_.reset();
    top_.reset();
    for (auto &screen : screens_) screen.reset();
    gcn::Widget::setGlobalFont(nullptr);
    font_.reset();
}

void GuiManager::pushInput(const SDL_Event &event) {
    if (event.type == SDL_MOUSEMOTION) {
        pointer_known_ = true;
        pointer_x_ = event.motion.x;
        pointer_y_ = event.motion.y;
        under_pointer_ = widget_at(top_.get(), pointer_x_, pointer_y_);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        pointer_known_ = true;
        pointer_x_ = event.button.x;
        pointer_y_ = event.button.y;
        sync_pointer();
    }
    input_->pushInput(event);
}

void GuiManager::takeQueuedKeys() {
    gui_->take_queued_keys();
}

// The toolkit tells a widget that the pointer entered or left it only when the pointer moves,
// and its buttons take a click only after they were told. So when the widget under a still
// pointer is another than the one the last motion found (a menu opened in the place of
// another, a screen closed over the game), the toolkit is handed a motion to where the
// pointer stands: the row under it shows hovered and takes the next click.
void GuiManager::sync_pointer() {
    if (!pointer_known_) return;
    gcn::Widget *under = widget_at(top_.get(), pointer_x_, pointer_y_);
    if (under == under_pointer_) return;
    under_pointer_ = under;
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Uint16>(pointer_x_);
    motion.motion.y = static_cast<Uint16>(pointer_y_);
    input_->pushInput(motion);
}

void GuiManager::logicAndDraw() {
    sync_pointer();
    if (gui_screen *rooms = screen(DISPLAY_MULTIPLAYER)) rooms->refresh();
    gui_->logic();
    // The toolkit sets OpenGL colours of its own and puts the old one back when it is done;
    // the cache is put back with it.
    const float *cache = get_current_color();
    const float saved[4] = {cache[0], cache[1], cache[2], cache[3]};
    gui_->draw();
    set_color_rgba(saved);
}

gcn::Gui &GuiManager::gui() {
    return *gui_;
}

gui_screen *GuiManager::screen(int display) const {
    return display >= 0 && display < DISPLAY_SLOTS ? screens_[display].get() : nullptr;
}

bool GuiManager::isShown(int display) {
    gui_screen *s = screen(display);
    return s && s->isShown();
}

void GuiManager::show(int display) {
    if (gui_screen *s = screen(display)) s->show();
}

void GuiManager::hide(int display) {
    if (gui_screen *s = screen(display)) s->hide();
}

void GuiManager::setTabbing(bool on) {
    gui_->setTabbingEnabled(on);
}

void GuiManager::focusChatInput() {
    if (gui_screen *s = screen(DISPLAY_CHAT_INPUT)) s->focusInput();
}

void GuiManager::activate(int display) {
    if (gui_screen *s = screen(display)) s->activate();
}
