// The list model of a file screen over one of the four directory listings (file_listing:
// replays, scripts, mods, world-shader files), which it reads afresh on every call and does not
// own. A listing that does not exist or is empty has no rows. Main thread only.
#pragma once

#include "gui/base/gui_import.h"

#include <guichan/listmodel.hpp>

#include <string>

struct dirlist;

class FileListModel : public gcn::ListModel {
  public:
    explicit FileListModel(file_listing listing);
    int getNumberOfElements() override;
    std::string getElementAt(int i) override;
    // The row to jump to when the letter key is pressed with row selected (-1 none): the
    // next row after it whose name starts with key (exactly, case-sensitive); with a row
    // above 0 selected the search then wraps from row 0 (and may find the selected row
    // itself). -1 when there is none.
    int findByFirstLetter(int key, int selected);

  private:
    dirlist *refresh();
    dirlist *listing_ = nullptr;
    file_listing index_;
};
