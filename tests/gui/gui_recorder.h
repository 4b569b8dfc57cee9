// A toolkit graphics object that draws nothing and records what a widget asks of it: each
// call with its rectangle or line (in the widget's own coordinates), the colour current at
// the call and, for text, the text. The clip stack is the toolkit's own, so the clip area a
// widget reads is the one the test pushed.
#pragma once

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>

#include <string>
#include <vector>

struct recorded_call {
    std::string what;    // "fill", "outline", "line", "point", "text"
    gcn::Rectangle area; // a line: x, y to width, height as its end point
    gcn::Color color;
    std::string text;
};

class recording_graphics : public gcn::Graphics {
  public:
    std::vector<recorded_call> calls;

    void drawImage(const gcn::Image *, int, int, int, int, int, int) override {}
    void drawPoint(int x, int y) override { add("point", gcn::Rectangle(x, y, 0, 0)); }
    void drawLine(int x1, int y1, int x2, int y2) override {
        add("line", gcn::Rectangle(x1, y1, x2, y2));
    }
    void drawRectangle(const gcn::Rectangle &r) override { add("outline", r); }
    void fillRectangle(const gcn::Rectangle &r) override { add("fill", r); }
    void setColor(const gcn::Color &color) override { color_ = color; }
    const gcn::Color &getColor() const override { return color_; }
    void drawText(const std::string &text, int x, int y, Alignment) override {
        add("text", gcn::Rectangle(x, y, 0, 0), text);
    }
    // The calls of one kind.
    std::vector<recorded_call> of(const std::string &what) const {
        std::vector<recorded_call> out;
        for (const recorded_call &call : calls)
            if (call.what == what) out.push_back(call);
        return out;
    }

  private:
    void add(const char *what, const gcn::Rectangle &area, const std::string &text = "") {
        calls.push_back({what, area, color_, text});
    }
    gcn::Color color_;
};
