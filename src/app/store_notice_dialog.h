#pragma once

#include <string>
#include <vector>

#include "data/store_notices.h"

namespace zentara {

// The App's dialog about damaged store files (data::StoreNotice): each notice is told
// once, with where the kept copy is; the dialog stays until the user closes it. When the light
// server the user chose was lost with a damaged settings file, the dialog asks instead of
// closing: the wallet uses no server until the user picks the public ones or chooses one.
class StoreNoticeDialog {
public:
    // Adds notices not told yet and opens the dialog when there are any.
    void add(std::vector<data::StoreNotice> notices);
    bool open() const { return !notices_.empty(); }
    const std::vector<data::StoreNotice>& notices() const { return notices_; }
    // A damaged settings file took the light server choice with it.
    bool asksForServer() const;
    // The user closed the dialog or answered its question: every notice has been told.
    void close() { notices_.clear(); }

private:
    std::vector<data::StoreNotice> notices_;
};

// The paragraph telling one notice, in the current language.
std::string StoreNoticeText(const data::StoreNotice& notice);

}  // namespace zentara
