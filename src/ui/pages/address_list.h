#pragma once

#include "ui/pages/address_list_model.h"
#include "ui/pages/wallet_pages_host.h"

namespace zentara::ui {

// The list's own state for the run: filters, the scroll and the pointer state.
struct AddressListState {
    char searchText[128] = {};
    bool hideZeroBalances = true;
    bool showHidden = false;
    bool generatingZAddress = false;
    AddressPointerState pointer;
    // Where the rows were laid out in the last frame that drew them (screen pixels).
    float rowsX = 0;
    float rowsTop = 0;
    float rowHeight = 0;
};
AddressListState& SharedAddressListState();

// The address list every balance layout ends with: header, panel, rows, keys, menu and count.
void RenderSharedAddressList(WalletPagesHost* app, float height, float width, float rounding, float hFactor,
                             float vFactor, float bottomReserve);

}  // namespace zentara::ui
