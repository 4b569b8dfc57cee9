// What the GUI manager knows of each of its screens: a screen is shown by adding its own
// window or container to the top container and hidden by removing it, a shown flag guarding
// both (showing a shown screen or hiding a hidden one changes nothing). Main thread only.
#pragma once

class gui_screen {
  public:
    virtual ~gui_screen() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // The screen's default action (the room browser joins, the chat line sends): nothing for
    // most screens.
    virtual void activate() {}
    // The screen's text field takes the keyboard focus (the chat line): nothing for most.
    virtual void focusInput() {}
    // Once per frame before the toolkit's logic (the room browser's selection): nothing for
    // most.
    virtual void refresh() {}
};
