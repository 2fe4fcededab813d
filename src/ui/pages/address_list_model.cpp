/*
 * Turns the wallet's addresses into list rows and works out what filters, pointer and keyboard
 * mean for them, handing every result back as a value and drawing nothing. GatherAddressRows
 * builds the full set, and BuildAddressRows filters and sorts it into the shown order.
 * DescribeEmptyAddressList needs the gathered set, because it counts what the filters removed. The
 * pointer and keyboard functions work on the shown rows and find them again by address, since a
 * position may change between frames. Rows point into the WalletState, so that state must stay
 * unchanged while they are in use.
 */
#include "ui/pages/address_list_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/format/amount_text.h"

namespace zentara::ui {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A stored place beats every other mark: a plain row with sortOrder 0 stands above a favourite
// with -1. Each later test runs only when the earlier ones tie, which keeps this a strict ordering
// as the sort requires.
bool placedBefore(const AddressListRow& a, const AddressListRow& b) {
    const bool aPlaced = a.sortOrder >= 0;
    const bool bPlaced = b.sortOrder >= 0;
    if (aPlaced && bPlaced) return a.sortOrder < b.sortOrder;
    if (aPlaced != bPlaced) return aPlaced;
    if (a.favorite != b.favorite) return a.favorite;
    if (a.shielded != b.shielded) return a.shielded;
    return a.info->balance > b.info->balance;
}

}  // namespace

std::vector<AddressListRow> GatherAddressRows(const WalletPagesHost& host) {
    const WalletState& state = host.state();
    std::vector<AddressListRow> rows;
    rows.reserve(state.shieldedAddresses.size() + state.transparentAddresses.size());
    auto add = [&](const AddressInfo& info, bool shielded) {
        AddressListRow row;
        // `info` is a reference to the element inside the state's vector, so this address outlives
        // the lambda call; taking the parameter by value would leave it dangling.
        row.info = &info;
        row.shielded = shielded;
        row.hidden = host.isAddressHidden(info.address);
        row.favorite = host.isAddressFavorite(info.address);
        row.mining = host.isMiningAddress(info.address);
        row.label = host.addressLabel(info.address);
        row.icon = host.addressIcon(info.address);
        row.sortOrder = host.addressSortOrder(info.address);
        rows.push_back(std::move(row));
    };
    for (const AddressInfo& info : state.shieldedAddresses) add(info, true);
    for (const AddressInfo& info : state.transparentAddresses) add(info, false);
    return rows;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    // Without this exit the loop below would still end at once, as no start position leaves room
    // for the needle.
    if (needle.size() > haystack.size()) return false;
    for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
        std::size_t i = 0;
        while (i < needle.size() && lower(haystack[start + i]) == lower(needle[i])) ++i;
        if (i == needle.size()) return true;
    }
    return false;
}

bool AddressRowMatches(const AddressListRow& row, std::string_view search) {
    return search.empty() || ContainsNoCase(row.info->address, search) || ContainsNoCase(row.info->label, search) ||
           ContainsNoCase(row.label, search);
}

std::vector<AddressListRow> BuildAddressRows(std::vector<AddressListRow> rows, std::string_view search,
                                             bool hideZeroBalances, bool showHidden) {
    // Expects gathered rows and takes them by value, so the caller's set stays complete for
    // DescribeEmptyAddressList.
    std::erase_if(rows, [&](const AddressListRow& row) {
        if (!AddressRowMatches(row, search)) return true;
        if (row.hidden && !showHidden) return true;
        // These rows survive the zero-balance filter. A hidden row gets this far only with
        // showHidden on, and would otherwise vanish again for being empty.
        const bool keepAtZero = row.hidden || row.favorite || row.mining;
        return hideZeroBalances && row.info->balance < 1e-9 && !keepAtZero;
    });
    // The stable sort leaves rows that tie on everything, such as two empty transparent addresses,
    // in the wallet's order, so they don't swap places from frame to frame.
    std::stable_sort(rows.begin(), rows.end(), placedBefore);
    return rows;
}

EmptyAddressListNotice DescribeEmptyAddressList(const std::vector<AddressListRow>& rows, std::string_view search,
                                                bool showHidden) {
    EmptyAddressListNotice notice;
    int matching = 0;
    bool userHidden = false;
    for (const AddressListRow& row : rows) {
        if (!AddressRowMatches(row, search)) continue;
        ++matching;
        // One matching row hidden by the user is enough to choose the "all hidden" text, even if
        // others are missing only for their zero balance.
        userHidden = userHidden || (row.hidden && !showHidden);
    }
    if (rows.empty()) return notice;
    if (matching == 0) {
        notice.key = "no_addresses_match";
        return notice;
    }
    notice.key = userHidden ? "addr_list_all_hidden" : "addr_list_zero_hidden";
    // The count covers the rows that pass the search, so it equals the number filtered out only
    // when BuildAddressRows returned nothing.
    notice.hiddenCount = matching;
    notice.offerShowAll = true;
    return notice;
}

int FindAddressRow(const std::vector<AddressListRow>& rows, const std::string& address) {
    if (address.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].address() == address) return static_cast<int>(i);
    }
    return -1;
}

// Distance counts in both directions and must exceed the limit: at scale 1.5, 9 pixels is still a
// click and 10 is a drag.
bool DragThresholdPassed(float pressMouseY, float mouseY, float uiScale) {
    return std::fabs(mouseY - pressMouseY) > 6.0f * uiScale;
}

bool DropsBetween(float mouseY, float rowTop, float rowHeight) {
    if (rowHeight <= 0) return false;
    // For a row at 100 with height 50, a mouse at 110 gives 0.2 and drops between rows, while 125
    // gives 0.5 and drops on the row.
    const float r = (mouseY - rowTop) / rowHeight;
    return r < 0.3f || r > 0.7f;
}

// Only describes the outcome and leaves `pointer` untouched. The rows and geometry must belong
// together, because the reorder step computes row positions from them.
AddressReleaseAction ResolveAddressRelease(const AddressPointerState& pointer, const std::vector<AddressListRow>& rows,
                                           float rowsTop, float rowHeight, float mouseY, bool transferAvailable) {
    AddressReleaseAction action;
    const int pressed = FindAddressRow(rows, pointer.pressed);
    if (pressed < 0) return action;
    const AddressListRow& from = rows[static_cast<std::size_t>(pressed)];
    if (!pointer.dragging) {
        action.kind = AddressReleaseAction::Kind::Copy;
        action.address = from.address();
        return action;
    }
    const int target = FindAddressRow(rows, pointer.dropTarget);
    const double confirmed = from.info->spendable;
    // An empty or vanished drop target yields -1 and falls through to reordering, as does a drop
    // on the dragged row itself.
    if (!pointer.dropBetween && target >= 0 && target != pressed && confirmed > 1e-9 && from.info->isMine &&
        transferAvailable) {
        const AddressListRow& to = rows[static_cast<std::size_t>(target)];
        action.kind = AddressReleaseAction::Kind::Transfer;
        action.transfer.fromAddress = from.address();
        action.transfer.toAddress = to.address();
        action.transfer.fromBalance = confirmed;
        action.transfer.toBalance = to.info->balance;
        action.transfer.fromShielded = from.shielded;
        action.transfer.toShielded = to.shielded;
        action.transfer.fee = util::kNetworkFee;
        char amount[64];
        // The proposed amount is everything confirmed less the fee, held at 0 when the funds don't
        // cover it.
        std::snprintf(amount, sizeof amount, "%.8f", std::max(confirmed - util::kNetworkFee, 0.0));
        action.transfer.amountText = amount;
        return action;
    }
    // Counts the row centres above the mouse, which gives the gap the drop falls in. With rows of
    // 40 from 0, a mouse at 110 passes centres 20, 60 and 100, so the gap is 3.
    int dropIndex = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float centre = rowsTop + static_cast<float>(i) * rowHeight + rowHeight / 2;
        if (centre < mouseY) ++dropIndex;
    }
    // The gaps just above and just below the dragged row both leave it where it is, so the action
    // stays None.
    if (dropIndex == pressed || dropIndex == pressed + 1) return action;
    std::vector<std::string> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) != pressed) order.push_back(rows[i].address());
    }
    int insert = std::min(dropIndex, static_cast<int>(rows.size()));
    // `order` lacks the dragged row, so gaps below it shift up by one: dragging A in A B C D to
    // gap 3 inserts at 2 and gives B C A D.
    if (dropIndex > pressed) --insert;
    insert = std::clamp(insert, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + insert, from.address());
    action.kind = AddressReleaseAction::Kind::Reorder;
    action.order = std::move(order);
    return action;
}

std::optional<std::string> MoveAddressSelection(const std::vector<AddressListRow>& rows, const std::string& selected,
                                                int step) {
    if (rows.empty()) return std::nullopt;
    const int at = FindAddressRow(rows, selected);
    if (at < 0) return rows.front().address();
    // The ends hold instead of wrapping: stepping down from the last row selects it again.
    const int next = std::clamp(at + step, 0, static_cast<int>(rows.size()) - 1);
    return rows[static_cast<std::size_t>(next)].address();
}

// Text starts from the left and buttons are placed from the right edge inwards. With x 0, width
// 400, row height 40, padding 10 and gaps of 8 and 4, buttons are 24 wide at 366 and 338, and text
// ends at 334.
AddressRowLayout ComputeAddressRowLayout(float x, float top, float width, float rowHeight, float padding,
                                         float iconSize, float gapMd, float gapSm) {
    AddressRowLayout layout;
    layout.iconX = x + padding;
    layout.textTop = top + gapMd;
    layout.textX = x + padding + 2 * iconSize + gapMd;
    layout.buttonSize = rowHeight - 2 * gapMd;
    layout.hideButton = ImVec2(x + width - layout.buttonSize - padding, top + (rowHeight - layout.buttonSize) / 2);
    layout.favoriteButton = ImVec2(layout.hideButton.x - gapSm - layout.buttonSize, layout.hideButton.y);
    layout.textRight = layout.favoriteButton.x - gapSm;
    return layout;
}

float AddressButtonsX(float windowWidth, float buttonsWidth, float rightMargin, float wantedX, float minX) {
    // Right-aligned unless that would pass the wanted or minimum position: with 200 of buttons, a
    // margin of 10 and a wanted 300, a window of 800 gives 590 and one of 400 gives 300.
    return std::max(windowWidth - buttonsWidth - rightMargin, std::max(wantedX, minX));
}

// Returns indexes into `entries`, as TogglePortfolioAddress expects, so they hold only while that
// list keeps its order.
std::vector<std::size_t> OfferedPortfolioEntries(const std::vector<::zentara::Settings::PortfolioEntry>& entries,
                                                 const std::string& walletHash) {
    std::vector<std::size_t> offered;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& scope = entries[i].scope;
        if (scope.empty() || walletHash.empty() || scope == walletHash) offered.push_back(i);
    }
    return offered;
}

std::vector<::zentara::Settings::PortfolioEntry> TogglePortfolioAddress(std::vector<::zentara::Settings::PortfolioEntry> entries,
                                                             std::size_t index, const std::string& address) {
    // A stale index or an empty address returns the list unchanged.
    if (index >= entries.size() || address.empty()) return entries;
    std::vector<std::string>& members = entries[index].addresses;
    const auto found = std::find(members.begin(), members.end(), address);
    if (found != members.end()) {
        members.erase(found);
    } else {
        members.push_back(address);
    }
    return entries;
}

}  // namespace zentara::ui
