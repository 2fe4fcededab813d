/*
 * Keeps the active PageStates in one file-local pointer, which scoped bindings replace and put
 * back in nested order, and releases an owner's values newest first.
 */
#include "ui/widgets/page_states.h"

namespace zentara::ui {

namespace {

PageStates* bound = nullptr;

}  // namespace

PageStates::~PageStates() {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) (*it)->reset();
}

PageStates& CurrentPageStates() {
    if (bound) return *bound;
    static PageStates process;
    return process;
}

ScopedPageStates::ScopedPageStates(PageStates& states) : previous_(bound) { bound = &states; }

ScopedPageStates::~ScopedPageStates() { bound = previous_; }

}  // namespace zentara::ui
