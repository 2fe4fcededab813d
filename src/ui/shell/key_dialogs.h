#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::ui {

// What the key import dialog holds between frames: a spending key, or a viewing key when
// `viewing`, typed into `key` and rescanned from `height`; or, with `sweepEnabled`, a spending
// key whose funds go to a new address or to `sweepDest`. The keys stay in fixed buffers, so the
// App can wipe every one they held.
struct ImportKeyState {
    // A Sapling extended spending key is some 285 characters: 256 bytes would cut it short.
    std::array<char, 512> key{};
    std::array<char, 16> height{};
    bool viewing = false;
    bool revealed = false;
    bool wasOpen = false;  // drawn since it last opened
    bool busy = false;
    bool ok = false;
    std::string error;
    std::string address;  // the imported key's
    bool sweepEnabled = false;
    bool sweepDestChosen = false;
    std::array<char, 128> sweepDest{};
    int sweepState = 0;  // 0 idle, 1 running, 2 done, 3 failed
    std::string sweepStatus;
    std::string sweepTxid;
    std::string sweepTo;
};

// The key import dialog as the App hands it over, open while `open`. The callbacks run the
// App's side: `opened` at the first drawing since it opened, `import` and `sweep` with the
// trimmed key and the rescan height.
struct ImportKeyView {
    bool& open;
    ImportKeyState& state;
    bool connected = false;
    int chainHeight = 0;
    const std::vector<AddressInfo>& shieldedAddresses;
    const std::vector<AddressInfo>& transparentAddresses;
    std::function<void()> opened;
    std::function<void()> close;
    std::function<void(const std::string& key, int height)> import;
    std::function<void(const std::string& key, int height)> sweep;
};
void RenderImportKeyDialog(const ImportKeyView& view);

// What the private key export dialog holds: the chosen `address`, the key asked for it
// (`busy`), the key itself or its failure. Each request carries the next `requestTag`; an
// answer to an older one is wiped unseen.
struct ExportKeyState {
    std::array<char, 512> key{};
    std::string address;
    bool busy = false;
    bool failed = false;
    uint64_t requestTag = 0;
};

// The private key export dialog as the App hands it over, open while `open`.
struct ExportKeyView {
    bool& open;
    const ExportKeyState& state;
    const std::vector<AddressInfo>& shieldedAddresses;
    const std::vector<AddressInfo>& transparentAddresses;
    std::function<void(const std::string& address)> choose;
    std::function<void()> request;
    std::function<void()> copy;
    std::function<void()> close;
};
void RenderExportKeyDialog(const ExportKeyView& view);

}  // namespace zentara::ui
