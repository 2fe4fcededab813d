#pragma once

#include <string>
#include <vector>

// What the user must hear about their stored files: a damaged file that was kept aside. Whoever
// finds it posts a notice; the App takes the notices and tells the user once, in their
// language, where the kept copy is.
namespace zentara::data {

enum class StoreKind { Settings, AddressBook, WalletIndex };

enum class StoreEvent {
    KeptAside,           // damaged: moved to `keptCopy`; what could be read from it was kept
    PartlyRead,          // entries could not be read and are left out; the file as it was is at `keptCopy`
    NotMovable,          // damaged and could not be moved aside: left at `path`, not saved over
};

struct StoreNotice {
    StoreKind kind = StoreKind::Settings;
    StoreEvent event = StoreEvent::KeptAside;
    std::string path;      // the store's own file
    std::string keptCopy;  // where the damaged file now is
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
