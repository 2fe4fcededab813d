#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::ui {

// The key import dialog as the App hands it over, open while `open`: a spending key, or a
// viewing key when `viewing`, typed into `key` and rescanned from `height`; or, with
// `sweepEnabled`, a spending key whose funds go to a new address or to `sweepDest`. The fields
// the dialog edits are the App's fixed buffers, so the App can wipe every key they held.
struct ImportKeyView {
    bool& open;
    bool viewing = false;
    bool connected = false;
    int chainHeight = 0;
    const std::vector<AddressInfo>& shieldedAddresses;
    const std::vector<AddressInfo>& transparentAddresses;
    std::array<char, 512>& key;
    std::array<char, 16>& height;
    bool& revealed;
    bool wasOpen = false;  // drawn before since it last opened
    bool& sweepEnabled;
    bool& sweepDestChosen;
    std::array<char, 128>& sweepDest;
    const int& sweepState;  // 0 idle, 1 running, 2 done, 3 failed
    const std::string& sweepStatus;
    const std::string& sweepTo;
    const std::string& sweepTxid;
    const bool& busy;
    const bool& ok;
    const std::string& error;
    const std::string& address;  // the imported key's address
    std::function<void()> opened;  // the first drawing since it opened
    std::function<void()> close;
    std::function<void(const std::string& key, int height)> import;
    std::function<void(const std::string& key, int height)> sweep;
};
void RenderImportKeyDialog(const ImportKeyView& view);

// The private key export dialog, open while `open`: the chosen `address`, the key asked for it
// (`busy`), the key itself in `key` or its failure.
struct ExportKeyView {
    bool& open;
    const std::vector<AddressInfo>& shieldedAddresses;
    const std::vector<AddressInfo>& transparentAddresses;
    const std::string& address;
    const char* key;  // the App's buffer, empty until a key came
    const bool& busy;
    const bool& failed;
    std::function<void(const std::string& address)> choose;
    std::function<void()> request;
    std::function<void()> copy;
    std::function<void()> close;
};
void RenderExportKeyDialog(const ExportKeyView& view);

}  // namespace zentara::ui
