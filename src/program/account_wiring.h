// The accounts and the downloads: the service settings from the environment and the
// transfer library started once, before anything reaches a service; and the downloads' chat
// notices taken once per frame.
#pragma once

void install_accounts();

// Shows the chat notices of finished downloads in the game tab. Main thread, once per frame.
void show_download_notices();
