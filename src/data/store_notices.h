#pragma once

#include <string>
#include <vector>

// What the user must hear about their stored files: a damaged file that was kept aside, or what
// stood at a file's name in place of the program's own file. Whoever
// finds it posts a notice; the App takes the notices and tells the user once, in their
// language, where the kept copy is.
namespace zentara::data {

// ProgramFile: any other file the program keeps for itself (the caches, the untold file events).
enum class StoreKind { Settings, AddressBook, WalletIndex, ProgramFile };

enum class StoreEvent {
    KeptAside,           // damaged: moved to `keptCopy`; what could be read from it was kept
    PartlyRead,          // entries could not be read and are left out; the file as it was is at `keptCopy`
    NotMovable,          // damaged and could not be moved aside: left at `path`, not saved over
    NotOwnFile,          // a link, a second name of another file or a special file stood at `path`: not read, the name removed
    FolderKeptAside,     // a folder stood at `path`: moved whole to `keptCopy`
};

struct StoreNotice {
    StoreKind kind = StoreKind::Settings;
    StoreEvent event = StoreEvent::KeptAside;
    std::string path;      // the store's own file
    std::string keptCopy;  // where the damaged file, or the folder, now is
    // Settings: the light server the user chose could not be read back from the damaged file.
    bool serverChoiceLost = false;

    bool operator==(const StoreNotice&) const = default;
};

StoreNotice makeStoreNotice(StoreKind kind, StoreEvent event, std::string path, std::string keptCopy);

// Any thread.
void postStoreNotice(StoreNotice notice);
// The notices posted since the last take, oldest first. Any thread; the App's UI thread takes them.
std::vector<StoreNotice> takeStoreNotices();
// The notices waiting to be taken, left in place.
std::vector<StoreNotice> pendingStoreNotices();

}  // namespace zentara::data
