// The wiring of the accounts, the updater and the downloads: the service settings from the
// environment, the transfer library started once, the core's account, online and
// customisation slots that they fill and the GUI's account service for the login screens
// (installed into the live tables, so what others installed stays), and the downloads' chat notices taken once per frame.
#pragma once

void install_accounts();

// Shows the chat notices of finished downloads in the game tab. Main thread, once per frame.
void show_download_notices();
