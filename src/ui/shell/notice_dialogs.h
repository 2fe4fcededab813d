#pragma once

#include <string>
#include <vector>

namespace zentara::ui {

// One notice about the user's files, as the App hands it over: what it offers besides closing.
struct FileNoticeView {
    enum class Offer { None, DeletePlainCopies, RescanFromBirthday, RestoreFromSeed, RescanFromActivation };
    const std::string& title;
    const std::string& message;
    const std::vector<std::string>& paths;  // each in a field to select and copy
    const std::string& details;
    Offer offer = Offer::None;
};
struct FileNoticeAnswer {
    bool act = false;    // the offer's button
    bool close = false;  // the close (or keep) button, or Escape
};
// The notice's dialog; it stays until the App dismisses the notice. The first path's folder
// opens from its button.
FileNoticeAnswer RenderFileNotice(const FileNoticeView& view);

// The damaged store files' notices, each text a warning row. When `asksForServer`, the dialog
// also asks for the light server the damaged settings lost and cannot be closed otherwise.
struct StoreNoticeAnswer {
    bool drawn = false;
    bool closed = false;             // the dialog's close button or its scrim
    bool answered = false;           // one of the two server answers
    bool usePublicServers = false;
};
StoreNoticeAnswer RenderStoreNotices(const std::vector<std::string>& texts, bool asksForServer);

}  // namespace zentara::ui
