/*
 * Presents a directory listing as list rows, fetching it again through gui_import for each query,
 * so a row number from one call may be out of range in the next.
 */
#include "gui/screens/file_list_model.h"

#include "gui/base/gui_import.h"
#include "platform/dirs.h"

namespace {

int count_of(const dirlist *listing) {
    return listing ? listing->names.count : 0;
}

bool starts_with(const dirlist *listing, int row, int key) {
    const char *name = dirlist_name(listing, row);
    // Compared as signed, so a first byte of 0x80 or more counts as negative: 0xE9 equals a key of
    // -23, not 233.
    return name && static_cast<signed char>(name[0]) == key;
}

} // namespace

FileListModel::FileListModel(file_listing listing) : index_(listing) {}

dirlist *FileListModel::refresh() {
    listing_ = gui_import.file_list(index_);
    return listing_;
}

int FileListModel::getNumberOfElements() {
    return count_of(refresh());
}

std::string FileListModel::getElementAt(int i) {
    const char *name = dirlist_name(refresh(), i);
    return name ? name : "";
}

int FileListModel::findByFirstLetter(int key, int selected) {
    // With nothing selected row 0 is included; with row 4 selected the search begins at 5.
    int start = selected < 0 ? 0 : selected + 1;
    const dirlist *listing = refresh();
    int n = count_of(listing);
    for (int i = start; i < n; ++i)
        if (starts_with(listing, i, key)) return i;
    if (selected > 0)
        for (int i = 0; i < n; ++i)
            if (starts_with(listing, i, key)) return i;
    return -1;
}
