// The wiring of the accounts and the downloads: the service settings from the environment,
// the transfer library started once, the core's online slot of the download queue and the
// GUI's account service for the login screens (installed into the live tables, so what
// others installed stays), and the downloads' chat notices taken once per frame.
#pragma once

void install_accounts();

// Shows the chat notices of finished downloads in the game tab. Main thread, once per frame.
void show_download_notices();
