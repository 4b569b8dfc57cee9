/*
 * Edits one flame record through a table of parameters, where the index of a table row is also the
 * index of its slider, label and step buttons. The record holds the values that labels, steps and
 * the preview address read; a slider writes its position into it, and a step changes the record
 * first and then moves the slider to the result. The constructor writes the defaults into the live
 * record even before the window is shown. Showing writes the slider positions again and raises the
 * game state's editor flag, which hiding lowers.
 */
#include "gui/screens/flame_forge.h"

#include "core/content/flame_params.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/screen_style.h"
#include "gui/widgets/widgets.h"
#include "online/service_settings.h"
#include "platform/shell_open.h"
#include "platform/url_encode.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Across a row the slider covers 5 to 65, "-" 70 to 80, "+" 83 to 93, and the label starts at 95.
// The slider's drop of 5 and height of 10 end it level with the bottom of the 15 high buttons.
enum {
    SLIDER_WIDTH = 60,
    SLIDER_HEIGHT = 10,
    MARKER_LENGTH = 10,
    STEP_WIDTH = 10, // "-" and "+"
    STEP_HEIGHT = 15,
    SLIDER_X = 5,
    SLIDER_DY = 5,
    MINUS_DX = 10, // right of the slider
    PLUS_DX = 23,  // a pixel between the two buttons' frames
    LABEL_DX = 35, // and between "+"'s frame and the label
    PAGE_WIDTH = 310,
    PAGE_EXTRA = 40, // below the tallest page
    NAME_WIDTH = 180,
    MARGIN = 5,
    GAP = 10,
    WINDOW_X = 5,
    WINDOW_Y = 5,
};

const char *const PAGE_CAPTIONS[FLAME_FORGE_PAGES] = {"MISC", "RGB", "AGE", "SIZE", "XYZ", "SFX"};
const char *const DEFAULT_NAME = "my zawesome flame";
const char *const PREVIEW_PAGE = "/vamu_flame.php?preview=1&name=";

// The number an action id names, or -1 for any other id.
int id_number(const std::string &id) {
    char *end = nullptr;
    const long value = std::strtol(id.c_str(), &end, 10);
    // The empty test is needed because strtol reads an empty id as 0, which would pass for slider
    // 0. Trailing text is refused too, so "12a" gives -1. The upper limit is only coarse; action
    // checks the exact ranges.
    if (id.empty() || *end || value < 0 || value > FLAME_PARAM_MINUS_ID + FLAME_PARAM_COUNT)
        return -1;
    return static_cast<int>(value);
}

} // namespace

flame_record *edited_flame() {
    return &get_player(0)->customs.flames[0];
}

int flame_param_page(int param) {
    // The page column of a row applies to the parameter after it, so moving a parameter to another
    // page means changing the row above. For example, parameter 5 takes its page from row 4.
    return param <= 0 ? 0 : flame_param_rows[param - 1].page;
}

int step_flame_param(flame_record *record, int param, int delta) {
    const flame_param_row &row = flame_param_rows[param];
    // The clamp comes before the store, so the record doesn't receive a value beyond the row's
    // limits: with a maximum of 10, a raw value of 9 steps to 10 and then stays there.
    const float value =
        std::clamp(static_cast<float>(record->raw[param] + delta), row.min, row.max);
    set_flame_param(record, param, value);
    // Read back from the record rather than returned from value, so the caller moves the slider to
    // what was really stored.
    return record->raw[param];
}

std::string flame_param_label(const flame_record &record, int param) {
    return std::string(flame_param_rows[param].name) + ": " + std::to_string(record.raw[param]);
}

std::string flame_preview_address(const char *forum, const std::string &name,
                                  const flame_record &record) {
    char encoded[FLAME_ADDRESS_SIZE];
    // Only the name is typed text and needs encoding; the table's names and the numbers are added
    // as they stand.
    percent_encode(encoded, name.c_str(), sizeof encoded);
    std::string address = std::string(forum) + PREVIEW_PAGE + encoded;
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i)
        address +=
            "&" + std::string(flame_param_rows[i].name) + "=" + std::to_string(record.raw[i]);
    // The cut falls at the end, so a very long name costs the last parameters, and the final one
    // may be left incomplete.
    if (address.size() >= FLAME_ADDRESS_SIZE) address.resize(FLAME_ADDRESS_SIZE - 1);
    return address;
}

FlameForge::FlameForge(gcn::Container *top)
    : top_(top), window_("Flame Forge"), name_(DEFAULT_NAME) {
    flame_record *flame = edited_flame();
    int page_height[FLAME_FORGE_PAGES] = {};
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i) {
        const flame_param_row &row = flame_param_rows[i];
        // The default is stored before the slider and the label are filled, as both take their
        // value from the record's raw number.
        set_flame_param(flame, i, row.default_value);
        gcn::Slider &slider = sliders_[i];
        // The scale has to be set before the value, because the slider limits a value to its
        // current scale.
        slider.setScale(row.min, row.max);
        slider.setSize(SLIDER_WIDTH, SLIDER_HEIGHT);
        slider.setMarkerLength(MARKER_LENGTH);
        slider.setActionEventId(std::to_string(i));
        slider.addActionListener(this);
        slider.setValue(flame->raw[i]);
        make_button(minus_[i], "-", std::to_string(FLAME_PARAM_MINUS_ID + i), this);
        make_button(plus_[i], "+", std::to_string(FLAME_PARAM_PLUS_ID + i), this);
        minus_[i].setSize(STEP_WIDTH, STEP_HEIGHT);
        plus_[i].setSize(STEP_WIDTH, STEP_HEIGHT);
        // Sets the caption and sizes the label, which must happen before the label's height is
        // used below to advance the row.
        showValue(i);
        gcn::Container &page = pages_[flame_param_page(i)];
        // Each page keeps its own running height. The reference makes the addition at the end of
        // the loop move only this page's next row down.
        int &y = page_height[flame_param_page(i)];
        page.add(&slider, SLIDER_X, y + SLIDER_DY);
        page.add(&minus_[i], SLIDER_WIDTH + MINUS_DX, y);
        page.add(&plus_[i], SLIDER_WIDTH + PLUS_DX, y);
        page.add(&labels_[i], SLIDER_WIDTH + LABEL_DX, y);
        y += labels_[i].getHeight();
    }
    // All pages share the height of the tallest: if that one has ten labels of 15, the result is
    // 150 + 40 = 190, and the name field stands at 200.
    const int height = *std::max_element(page_height, page_height + FLAME_FORGE_PAGES) + PAGE_EXTRA;
    for (int p = 0; p < FLAME_FORGE_PAGES; ++p) {
        pages_[p].setOpaque(true);
        tabs_.addTab(PAGE_CAPTIONS[p], &pages_[p]);
    }
    tabs_.setSize(PAGE_WIDTH, height);
    for (gcn::Container &page : pages_) page.setSize(PAGE_WIDTH, height);
    window_.add(&tabs_, 0, 0);
    name_.setWidth(NAME_WIDTH);
    name_.setBaseColor(color_shade);
    name_.addFocusListener(&text_focus_listener());
    window_.add(&name_, MARGIN, height + GAP);
    make_button(cancel_, "cancel", "cancel", this);
    make_button(create_, "create", "create", this);
    const int buttons_y = height + GAP + name_.getHeight() + GAP;
    window_.add(&cancel_, MARGIN, buttons_y);
    window_.add(&create_, cancel_.getWidth() + MARGIN + GAP, buttons_y);
    window_.resizeToContent();
}

FlameForge::~FlameForge() {
    // Also lowers the editor flag if the forge is destroyed while shown.
    hide();
}

void FlameForge::show() {
    if (shown_) return;
    top_->add(&window_, WINDOW_X, WINDOW_Y);
    shown_ = true;
    // The record may have changed while the window was hidden, for instance through a flame load
    // for fighter 0. The slider positions win, so the flame matches the controls again.
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i)
        set_flame_param(edited_flame(), i, static_cast<float>(sliders_[i].getValue()));
    get_game_state()->flame_editor_flag = 1;
}

void FlameForge::hide() {
    if (!shown_) return;
    shown_ = false;
    drop_text_focus(name_);
    top_->remove(&window_);
    get_game_state()->flame_editor_flag = 0;
}

void FlameForge::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (id == "cancel") {
        // Back to the game as Escape goes: hiding alone would leave the game in the
        // editor's menu state, where the game's keys do nothing.
        if (shown_) close_overlay_screens(DISPLAY_FLAME_FORGE);
        return;
    }
    if (id == "create") {
        // Kept in a local so that the pointer passed on stays valid while the address is built.
        const std::string forum = service_address(SERVICE_FORUM);
        open_with_shell(
            flame_preview_address(forum.c_str(), name_.getText(), *edited_flame()).c_str());
        return;
    }
    // The id ranges can't overlap, as 52 parameters fit between the bases: 2 is the slider of
    // parameter 2, 130 its "+" and 258 its "-". Other ids fall through without effect.
    const int v = id_number(id);
    flame_record *flame = edited_flame();
    if (v >= 0 && v < FLAME_PARAM_COUNT) {
        set_flame_param(flame, v, static_cast<float>(sliders_[v].getValue()));
        showValue(v);
    } else if (v >= FLAME_PARAM_PLUS_ID && v < FLAME_PARAM_PLUS_ID + FLAME_PARAM_COUNT) {
        const int i = v - FLAME_PARAM_PLUS_ID;
        // The step starts from the record's raw value, not the slider's position. Setting a
        // slider's value from code raises no action event, so this doesn't come back here and the
        // label has to be refreshed by hand.
        sliders_[i].setValue(step_flame_param(flame, i, 1));
        showValue(i);
    } else if (v >= FLAME_PARAM_MINUS_ID && v < FLAME_PARAM_MINUS_ID + FLAME_PARAM_COUNT) {
        const int i = v - FLAME_PARAM_MINUS_ID;
        sliders_[i].setValue(step_flame_param(flame, i, -1));
        showValue(i);
    }
}

void FlameForge::showValue(int param) {
    labels_[param].setCaption(flame_param_label(*edited_flame(), param));
    // The width follows the caption; without this a value gaining a digit, such as 9 to 10, could
    // be cut off.
    labels_[param].adjustSize();
}
