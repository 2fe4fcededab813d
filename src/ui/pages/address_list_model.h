#pragma once

#include <imgui.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/settings.h"
#include "model/wallet_state.h"
#include "ui/pages/wallet_pages_host.h"

// The rows of the shared address list and the rules it applies to them, apart from drawing.
namespace zentara::ui {

// One shown address; `info` points into the WalletState and is valid for one frame.
struct AddressListRow {
    const AddressInfo* info = nullptr;
    bool shielded = false;
    bool hidden = false;
    bool favorite = false;
    bool mining = false;
    std::string label;
    std::string icon;
    int sortOrder = -1;

    const std::string& address() const { return info->address; }
};

// Shielded rows, then transparent ones, in the wallet's order, with their marks.
std::vector<AddressListRow> GatherAddressRows(const WalletPagesHost& host);

// Case-insensitive containment of ASCII bytes; an empty needle is always contained.
bool ContainsNoCase(std::string_view haystack, std::string_view needle);
bool AddressRowMatches(const AddressListRow& row, std::string_view search);
// The rows kept by the search, the hidden and the zero-balance filters, in display order:
// placed rows by their stored order above the others, which go favourites first, shielded
// before transparent, then by falling balance.
std::vector<AddressListRow> BuildAddressRows(std::vector<AddressListRow> rows, std::string_view search,
                                             bool hideZeroBalances, bool showHidden);
// What the list says when the filters leave no row: no addresses at all, none matching the
// search, or how many the zero-balance and hidden filters keep out (a new wallet's addresses
// all hold nothing), which the list offers to show.
struct EmptyAddressListNotice {
    const char* key = "no_addresses_yet";
    int hiddenCount = 0;  // the count of a counted key; 0 for the others
    bool offerShowAll = false;
};
EmptyAddressListNotice DescribeEmptyAddressList(const std::vector<AddressListRow>& rows, std::string_view search,
                                                bool showHidden);
// Index of the row holding `address`, or -1.
int FindAddressRow(const std::vector<AddressListRow>& rows, const std::string& address);

// The press, drag, selection and copy state of the list. Rows are re-sorted every frame, so
// everything points at an address, never at a position.
struct AddressPointerState {
    std::string selected;
    std::string copied;
    float copiedTime = 0;
    std::string pressed;       // pressed and not yet released; during a drag, the dragged row
    std::string dropTarget;    // row under the mouse during a drag
    bool dropBetween = false;
    bool dragging = false;
    float pressMouseY = 0;
    float grabOffsetY = 0;
    int lastRowsFrame = -1;    // ImGui frame in which the rows were last drawn
    void endPress() {
        pressed.clear();
        dropTarget.clear();
        dropBetween = false;
        dragging = false;
    }
};

// More than 6 x UI scale of vertical travel with the button down starts a drag.
bool DragThresholdPassed(float pressMouseY, float mouseY, float uiScale);
// Over the top or bottom 30 % of a row a drop goes between rows; a row without height counts
// as its middle.
bool DropsBetween(float mouseY, float rowTop, float rowHeight);

// What a release of the left button does.
struct AddressReleaseAction {
    enum class Kind { None, Copy, Reorder, Transfer } kind = Kind::None;
    std::string address;                       // Copy
    std::vector<std::string> order;            // Reorder: the shown addresses in their new order
    WalletPagesHost::TransferRequest transfer; // Transfer
};
// The release of a press over `rows` laid out from `rowsTop` in rows of `rowHeight`. A press
// whose address is no longer listed does nothing. A middle drop opens a transfer only from an
// address the wallet can spend with confirmed funds, and only when a transfer dialog exists;
// otherwise it reorders.
AddressReleaseAction ResolveAddressRelease(const AddressPointerState& pointer, const std::vector<AddressListRow>& rows,
                                           float rowsTop, float rowHeight, float mouseY, bool transferAvailable);

// Where the keyboard moves the selection: Up/K (`step` -1), Down/J (+1); the first row when
// nothing listed is selected. Empty when there are no rows.
std::optional<std::string> MoveAddressSelection(const std::vector<AddressListRow>& rows, const std::string& selected,
                                                int step);

// The geometry of one row.
struct AddressRowLayout {
    float iconX = 0;
    float textTop = 0;
    float textX = 0;
    float buttonSize = 0;
    ImVec2 hideButton;
    ImVec2 favoriteButton;
    float textRight = 0;
};
AddressRowLayout ComputeAddressRowLayout(float x, float top, float width, float rowHeight, float padding,
                                         float iconSize, float gapMd, float gapSm);

// Left edge of the two new-address buttons in a window of `windowWidth`.
float AddressButtonsX(float windowWidth, float buttonsWidth, float rightMargin, float wantedX, float minX);

// Portfolio groups offered for this wallet: unscoped ones, or every one while the wallet hash
// is unknown, or those of this wallet.
std::vector<std::size_t> OfferedPortfolioEntries(const std::vector<::zentara::Settings::PortfolioEntry>& entries,
                                                 const std::string& walletHash);
// The list with `address` taken out of group `index` (first occurrence) or added to it.
std::vector<::zentara::Settings::PortfolioEntry> TogglePortfolioAddress(std::vector<::zentara::Settings::PortfolioEntry> entries,
                                                             std::size_t index, const std::string& address);

}  // namespace zentara::ui
