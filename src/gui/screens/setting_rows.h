// The settings screens (Setup, Game Rules): a window of rows, row by row a caption and either
// a check box (an on/off value) or a text field, placed by one layout, over "OK" and
// "Cancel"; what the rows hold as a plain record the screens' models work on. Each showing
// fills the rows again; "OK" applies them and "Cancel" closes, as each screen says. Main
// thread only.
#pragma once

#include "gui/base/gui_screen.h"
#include "gui/screens/screen_style.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"
#include "render/fonts.h"

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include <memory>
#include <string>

// What N rows hold: the box of an on/off row, the field's text of the others (each row uses
// the one its kind has).
template <int N> struct row_values {
    bool on[N] = {};
    std::string text[N];

    // Row row as a stored text shows it: the box on unless the text is "0", the field the text.
    void take(int row, const std::string &stored) {
        on[row] = stored != "0";
        text[row] = stored;
    }
};

struct row_layout {
    int row_height;
    int label_x;
    int box_x, box_dy; // the box a little below the row's top
    int box_alpha;
    int field_x, field_width;
    const gcn::Color *field_text; // null: the toolkit's
};

template <int N> class setting_rows {
  public:
    // Row row at its place in window: the caption in the global font, then a box (no caption,
    // dark) or a field.
    void add(gcn::Window &window, const row_layout &layout, int row, const char *caption,
             bool on_off) {
        const int y = layout.row_height * row;
        labels_[row] = std::make_unique<gcn::Label>(caption);
        window.add(labels_[row].get(), layout.label_x, y);
        if (on_off) {
            boxes_[row] = std::make_unique<gcn::CheckBox>();
            style_check_box(*boxes_[row], layout.box_alpha);
            window.add(boxes_[row].get(), layout.box_x, y + layout.box_dy);
            return;
        }
        fields_[row] = std::make_unique<gcn::UTF8TextField>();
        fields_[row]->setWidth(layout.field_width);
        if (layout.field_text) fields_[row]->setForegroundColor(*layout.field_text);
        window.add(fields_[row].get(), layout.field_x, y);
    }

    void show(const row_values<N> &values) {
        for (int row = 0; row < N; ++row) {
            if (boxes_[row]) boxes_[row]->setSelected(values.on[row]);
            if (fields_[row]) fields_[row]->setText(values.text[row]);
        }
    }

    row_values<N> values() const {
        row_values<N> values;
        for (int row = 0; row < N; ++row) {
            if (boxes_[row]) values.on[row] = boxes_[row]->isSelected();
            if (fields_[row]) values.text[row] = fields_[row]->getText();
        }
        return values;
    }

    // Row row's widgets (null for the other kind and outside the rows).
    gcn::CheckBox *box(int row) const { return row >= 0 && row < N ? boxes_[row].get() : nullptr; }
    gcn::UTF8TextField *field(int row) const {
        return row >= 0 && row < N ? fields_[row].get() : nullptr;
    }

  private:
    std::unique_ptr<gcn::Label> labels_[N];
    std::unique_ptr<gcn::CheckBox> boxes_[N];
    std::unique_ptr<gcn::UTF8TextField> fields_[N];
};

template <int N> class settings_screen : public gui_screen, public gcn::ActionListener {
  public:
    ~settings_screen() override { hide(); }
    // Filled, then the window added at the screen's place.
    void show() override {
        if (shown_) return;
        fill();
        int x = 0, y = 0;
        place(x, y);
        top_->add(&window_, x, y);
        shown_ = true;
    }
    void hide() override {
        if (!shown_) return;
        shown_ = false;
        top_->remove(&window_);
    }
    bool isShown() const override { return shown_; }
    void action(const gcn::ActionEvent &event) override {
        if (event.getId() == "ok")
            apply();
        else if (event.getId() == "cancel")
            cancel();
    }

    // The rows take the current values.
    virtual void fill() = 0;
    // The rows' changes applied, and the screen closed.
    virtual void apply() = 0;

    gcn::Window &window() { return window_; }
    // Row row's widgets (null for the other kind and outside the rows).
    gcn::CheckBox *checkBox(int row) const { return rows_.box(row); }
    gcn::UTF8TextField *field(int row) const { return rows_.field(row); }
    gcn::Button &okButton() { return ok_; }
    gcn::Button &cancelButton() { return cancel_; }

  protected:
    // The window titled in the medium font, "OK" and "Cancel" made; the screen adds its rows.
    settings_screen(gcn::Container *top, const char *title)
        : top_(top), font_(FONT_MEDIUM), window_(title) {
        style_screen_window(window_, font_);
        make_ok_cancel(ok_, cancel_, font_, this);
    }
    // The buttons at their places on the line at y, then the window sized to its content.
    void placeButtons(int cancel_x, int ok_x, int y) {
        window_.add(&cancel_, cancel_x, y);
        window_.add(&ok_, ok_x, y);
        window_.resizeToContent();
    }
    virtual void cancel() = 0;
    // Where the window is shown.
    virtual void place(int &x, int &y) const = 0;

    gcn::Container *top_;
    TrueTypeFont font_;
    gcn::Window window_;
    setting_rows<N> rows_;
    gcn::Button ok_;
    gcn::Button cancel_;

  private:
    bool shown_ = false;
};
