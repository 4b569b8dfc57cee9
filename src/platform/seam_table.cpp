#include "platform/seam_table.h"

namespace {

// The head of the registered tables, newest first. A function-local static, so that a
// registration made while another file starts up finds it already there.
const seam_reset *&registered_seams() {
    static const seam_reset *head = nullptr;
    return head;
}

} // namespace

seam_reset::seam_reset(void *live, const void *defaults, size_t size)
    : live_(live), defaults_(defaults), size_(size), next_(registered_seams()) {
    registered_seams() = this;
}

void reset_all_seams() {
    for (const seam_reset *at = registered_seams(); at; at = at->next_)
        std::memcpy(at->live_, at->defaults_, at->size_);
}
