// The wiring of the text and the chat log: the renderer's font and chat-overlay slots, the
// core's chat table and the HUD's message line and the window's chat slots, each installed into the
// live table so that what others installed stays.
#pragma once

void install_chat();
