/*
 * Draws the receive tab in immediate mode and supplies the list, text and preset helpers behind
 * it. With a connected wallet that has addresses, each frame first settles the selected address,
 * then derives the QR text from that row plus the requested amount and memo, and rebuilds the
 * texture if that text changed. The controls drawn after that edit the shared ReceivePageState, so
 * an edit reaches the QR code in the next frame. The request is held both in coins and in dollars;
 * the coin amount is the one that goes into the payment URI. Address and transaction lists are
 * passed around as row indices, which hold good as long as the underlying vector is unchanged.
 */
#include "ui/pages/receive_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "address/payment_uri.h"
#include "data/settings.h"
#include "i18n/relative_time.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/explorer_link.h"
#include "ui/pages/send_amounts.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/amount_input.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/memo_input.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "ui/widgets/widget_state.h"
#include "util/file_ops.h"
#include "util/format/text_format.h"

namespace zentara::ui {

using namespace balance;

namespace {

// The request amount's typed texts, in coins and in dollars.
struct RequestAmountFields {
    AmountField coin;
    AmountField usd;
};

// Schema section for this page's own sizes; the recent list takes its row metrics from
// "tabs.balance" instead.
constexpr const char* kSection = "tabs.receive";

// The value has no unit of its own: "1K" means 1000 coins in coin mode and 1000 dollars in dollar
// mode.
struct Preset {
    const char* label;
    double value;
};
// requestSection lays out and loops over exactly eight chips, so adding or removing an entry means
// changing the 7 and the 8s there too.
constexpr Preset kPresets[] = {{"0.1", 0.1}, {"1", 1},        {"10", 10},       {"100", 100},
                               {"1K", 1000}, {"10K", 10000}, {"50K", 50000}, {"100K", 100000}};

// Anything whose type is not exactly "shielded" is handled as transparent: tagged [T], listed
// under T and given no memo.
bool isShielded(const AddressInfo& row) { return row.type == "shielded"; }

// Unlike std::clamp this stays defined when lo exceeds hi: a value below lo gives lo, any other is
// capped at hi.
float clampRatio(float v, float lo, float hi) { return v < lo ? lo : std::min(v, hi); }

// Compares a height in pixels with the DPI-scaled reference height. With a refHeight of 800 and a
// DpiScale of 1.5, a 600 pixel region gives 600 / 1200 = 0.5 before the clamp.
float verticalScale(float height) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    return clampRatio(height / (r.refHeight * DpiScale()), r.minVScale, r.maxVScale);
}

float horizontalScale(float width) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    return clampRatio(width / (r.refWidth * DpiScale()), r.minHScale, r.maxHScale);
}

void infoToast(const char* key) { Notifications::instance().info(tr(key)); }

// Records when an address was first seen, for the "new" badge in the drop-down. A count of 0 marks
// the first list, whose rows get the stamp 0.0, meaning "not new".
void stampNewAddresses(ReceivePageState& page, const std::vector<AddressInfo>& addresses) {
    if (page.lastAddressCount == 0) {
        for (const AddressInfo& row : addresses) page.addressFirstSeen.emplace(row.address, 0.0);
    } else if (addresses.size() > page.lastAddressCount) {
        // emplace leaves existing keys alone, so running over the whole list stamps just the
        // additions: going from 3 to 4 addresses, the three known ones keep their stamps and the
        // fourth gets the current time.
        for (const AddressInfo& row : addresses) page.addressFirstSeen.emplace(row.address, ImGui::GetTime());
    }
    page.lastAddressCount = addresses.size();
}

// Draws the three-part filter at the right end of the header line and stores the choice in
// page.addressFilter: 0 lists all, 1 shielded, 2 transparent, the codes ReceiveDropdownRows
// expects.
void filterToggle(ReceivePageState& page, float width, float s, float hs) {
    const ColorPalette& palette = GetColorPalette();
    const float F = ImGui::GetFrameHeight();
    const float t = std::max(Size(kSection, "toggle-btn-width") * hs * s, Size(kSection, "toggle-btn-min-width"));
    // The two gaps go into the total, which is then cut into equal thirds, so the click areas
    // touch and leave no dead strip between them.
    const float G = 3 * t + 2 * Size(kSection, "toggle-gap");
    // SameLine counts its offset from the left edge of the enclosing group, so width - G makes the
    // toggle end at the column's right edge.
    ImGui::SameLine(width - G);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    draw->AddRectFilled(o, ImVec2(o.x + G, o.y + F), Alpha(palette.onSurface, 20), F / 2);
    ImFont* caption = Font(TypeStyle::Caption);
    const char* labels[3] = {tr("all_filter"), "Z", "T"};
    for (int k = 0; k < 3; ++k) {
        const ImVec2 min(o.x + static_cast<float>(k) * G / 3, o.y);
        const ImVec2 max(o.x + static_cast<float>(k + 1) * G / 3, o.y + F);
        ImGui::SetCursorScreenPos(min);
        // The three buttons share one label, so the pushed index is what keeps their ImGui IDs
        // apart.
        ImGui::PushID(k);
        const bool clicked = ImGui::InvisibleButton("##addrFilter", ImVec2(max.x - min.x, F));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Stored before the highlight test below, so the clicked segment lights up in the same
        // frame; a previously chosen one to its left has already been drawn and loses its
        // highlight in the next.
        if (clicked) page.addressFilter = k;
        PackedColor color = hovered ? palette.onSurface : palette.onSurfaceMedium;
        if (page.addressFilter == k) {
            draw->AddRectFilled(ImVec2(min.x + 2 * s, min.y + 2 * s), ImVec2(max.x - 2 * s, max.y - 2 * s),
                                Alpha(palette.primary, 210), (F - 4 * s) / 2);
            color = packColor(255, 255, 255, 255);
        }
        const ImVec2 size = TextSize(caption, caption->FontSize, labels[k]);
        const float segment = max.x - min.x;
        // Centres the label when at least 4 * s is free on each side; otherwise it starts near the
        // left edge and the clip rectangle cuts its end, so the beginning stays readable.
        const float x = segment >= size.x + 8 * s ? min.x + (segment - size.x) / 2 : min.x + 4 * s;
        draw->PushClipRect(min, max, true);
        Text(draw, caption, caption->FontSize, ImVec2(x, min.y + (F - size.y) / 2), color, labels[k]);
        draw->PopClipRect();
    }
    // The segments moved the cursor by hand. This puts it under the pill, and the zero-height
    // Dummy submits an item there so that layout carries on from that point.
    ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + F));
    ImGui::Dummy(ImVec2(G, 0));
}

// New-address stamps, the first-sight pick of the largest balance and the pick of a created
// address, before the QR code of the frame is chosen.
void updateSelection(ReceivePageState& page, const std::vector<AddressInfo>& addresses) {
    stampNewAddresses(page, addresses);
    // Runs once per page state, so later balance changes do not move the user's selection to
    // another address.
    if (!page.initialSelectionDone) {
        const int largest = LargestBalanceRow(addresses);
        if (largest >= 0) page.selectedAddress = addresses[static_cast<std::size_t>(largest)].address;
        page.initialSelectionDone = true;
    }
    // A created address can be reported before the wallet's list contains it, so the request stays
    // pending over as many frames as it takes. The filter check at the end can still replace the
    // pick if the filter was switched meanwhile.
    if (!page.pendingSelectAddress.empty()) {
        const auto found = std::find_if(addresses.begin(), addresses.end(),
                                        [&](const AddressInfo& row) { return row.address == page.pendingSelectAddress; });
        if (found != addresses.end()) {
            page.selectedAddress = found->address;
            // Emptying the remembered text makes the comparison in RenderReceiveTab see a change,
            // so the QR texture is rebuilt in this same frame.
            page.qrText.clear();
            page.pendingSelectAddress.clear();
        }
    }
    // The box, the QR code and Copy show an address of the kind the filter lists.
    page.selectedAddress = ReceiveAddressForFilter(addresses, page.selectedAddress, page.addressFilter);
}

// Needs a non-empty address list, which RenderReceiveTab ensures: for an empty one ReceiveRowOf
// returns -1, which is no valid index. Draws the filter, the address box, Copy and New, and starts
// the creation of an address.
void addressDropdown(WalletPagesHost& app, ReceivePageState& page, float width) {
    const std::vector<AddressInfo>& addresses = app.state().addresses;
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    const float L = LayoutScale();
    const float hs = horizontalScale(width);
    Typography::instance().textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("address_upper"));
    filterToggle(page, width, s, hs);
    ImGui::Dummy(ImVec2(0, Token('s') * L));

    // Looked up before the combo is drawn, so the preview and Copy keep to the row that this
    // frame's QR code shows even if another is picked below.
    const int selectedRow = ReceiveRowOf(addresses, page.selectedAddress);
    const AddressInfo& selected = addresses[static_cast<std::size_t>(selectedRow)];
    const std::vector<std::size_t> listed = ReceiveDropdownRows(addresses, page.addressFilter);
    // A filter that lists nothing says so in the box rather than show an address of another kind.
    const bool shown = std::any_of(listed.begin(), listed.end(),
                                   [&](std::size_t i) { return static_cast<int>(i) == selectedRow; });

    ImFont* buttonFont = UISchema::instance().fontByName("button");
    const float copyWidth = ButtonWidthFor(tr("copy"), buttonFont,
                                           std::max(Size(kSection, "copy-btn-width") * hs * s, Size(kSection, "copy-btn-min-width")));
    const float newWidth = ButtonWidthFor(tr("new"), buttonFont,
                                          std::max(Size(kSection, "new-btn-width") * hs * s, Size(kSection, "new-btn-min-width")));
    // The buttons are measured first, since their translated labels vary in length; the box takes
    // what they and the two gaps leave.
    const float dropWidth = width - copyWidth - newWidth - 2 * Token('s') * L;
    ImFont* body2 = Font(TypeStyle::Body2);
    const std::string tag = isShielded(selected) ? "[Z] " : "[T] ";
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "  \xE2\x80\x94  %.8f %s", selected.balance, "ZNTA");
    // Subtracts the combo's arrow (a square of the frame height), its padding, the tag and the
    // balance, so that only the address is shortened and the balance stays visible. The floor of
    // 24 pixels keeps the room positive in a very narrow column.
    const float room = std::max(24.0f, dropWidth - ImGui::GetFrameHeight() - 2 * ImGui::GetStyle().FramePadding.x -
                                           (TextSize(body2, body2->FontSize, tag).x + TextSize(body2, body2->FontSize, suffix).x));
    const std::string preview =
        shown ? tag + TruncateToWidth(selected.address, body2, body2->FontSize, room) + suffix : tr("no_addresses_match");
    ImGui::PushFont(body2);
    ImGui::SetNextItemWidth(dropWidth);
    // EndCombo belongs inside this branch: ImGui expects it only when BeginCombo returned true.
    if (ImGui::BeginCombo("##RecvAddr", preview.c_str())) {
        const std::vector<std::size_t>& rows = listed;
        if (rows.empty()) ImGui::TextDisabled("%s", tr("no_addresses_match"));
        // Turns the column width into a number of characters. With a divisor of 10 and a minimum
        // of 20, a width of 600 gives 60 characters and one of 150 gives 20.
        const auto chars = static_cast<int>(std::max(width / Size(kSection, "addr-dropdown-trunc-divisor"),
                                                     Size(kSection, "addr-dropdown-trunc-min")));
        const double now = ImGui::GetTime();
        for (std::size_t i : rows) {
            const AddressInfo& row = addresses[i];
            // An address without a stamp counts as old, the same as one stamped 0.0.
            const double seen = page.addressFirstSeen.count(row.address) ? page.addressFirstSeen.at(row.address) : 0.0;
            // The seen > 0 test is needed as well as the age: shortly after start, now - 0.0 is
            // itself below the timeout and would badge the whole initial list.
            const bool fresh = seen > 0 && now - seen < Size(kSection, "new-badge-timeout");
            char text[256];
            std::snprintf(text, sizeof text, "%s %s  \xE2\x80\x94  %.8f %s%s", isShielded(row) ? "[Z]" : "[T]",
                          util::truncateMiddle(row.address, chars).c_str(), row.balance, "ZNTA",
                          fresh ? tr("grpb_new_badge_suffix") : "");
            const bool wasSelected = row.address == page.selectedAddress;
            // The ID is the row's index in the wallet's list, so two entries whose shortened texts
            // come out alike remain separate items.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(text, wasSelected)) page.selectedAddress = row.address;
            if (ImGui::IsItemHovered()) {
                const std::string tip = formatText(tr("grpb_tooltip_address_balance"), row.address, row.balance, "ZNTA",
                                                   wasSelected ? tr("grpb_selected_suffix") : "");
                ThemedTooltip("%s", tip.c_str());
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopFont();
    ImGui::SameLine(0, Token('s') * L);
    if (!shown) ImGui::BeginDisabled();
    if (TactileButton(LabelWithId("copy", "recvAddr").c_str(), ImVec2(copyWidth, 0), buttonFont) && shown) {
        // Copies the full address, not the shortened one in the box.
        ImGui::SetClipboardText(selected.address.c_str());
        infoToast("address_copied");
    }
    if (!shown) ImGui::EndDisabled();
    // ImGui reports no hover on a disabled item unless AllowWhenDisabled is given, and this
    // tooltip is needed precisely then.
    if (!shown && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr("no_addresses_match"));
    ImGui::SameLine(0, Token('s') * L);
    // Read once, because the click below sets page.creatingAddress: the end of the disabled block
    // has to go by the value its beginning used.
    const bool creating = page.creatingAddress;
    if (creating || !app.canCreateAddresses()) ImGui::BeginDisabled();
    std::string label = LabelWithId("new", "recv");
    if (creating) {
        // Cycles through zero to three dots, three steps a second: at 2.5 seconds, 2.5 * 3
        // truncates to 7 and 7 % 4 gives three dots.
        label = std::string(tr("generating")) + std::string(static_cast<std::size_t>(static_cast<int>(ImGui::GetTime() * 3) % 4), '.') +
                "##recv";
        AnimationActive = true;
    }
    if (TactileButton(label.c_str(), ImVec2(newWidth, 0), buttonFont) && !creating) {
        // Set before the create call, so that a callback which runs at once still leaves the flag
        // cleared afterwards.
        page.creatingAddress = true;
        // Only the T filter asks for a transparent address; both "all" and Z create a shielded
        // one.
        const bool transparent = page.addressFilter == 2;
        // An empty address is a refusal the App has already told the user of, with its reason.
        auto done = [transparent](const std::string& address) {
            // Looks the state up when called rather than capturing page, so the callback holds no
            // reference from the frame that started it.
            ReceivePageState& state = SharedReceivePage();
            state.creatingAddress = false;
            if (!address.empty()) {
                // Goes through the pending slot rather than straight to selectedAddress, since
                // updateSelection would replace an address that the list does not hold yet.
                state.pendingSelectAddress = address;
                Notifications::instance().success(tr(transparent ? "new_transparent_created" : "new_shielded_created"));
            }
        };
        if (transparent) {
            app.createNewTAddress(done);
        } else {
            app.createNewZAddress(done);
        }
    }
    if (creating || !app.canCreateAddresses()) ImGui::EndDisabled();
    if (!creating && !app.canCreateAddresses() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        const std::string reason = app.newAddressBlockReason();
        if (!reason.empty()) ThemedWrappedTooltip(reason, 360 * Scale());
    }
}

// Edits the request: amount, currency, presets and, for a shielded row, the memo, with the
// resulting URI below. row is the address this frame's QR code was built from. While a price is
// known, an edit in one unit updates the other.
void requestSection(WalletPagesHost& app, ReceivePageState& page, const AddressInfo& row, float width, float f) {
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    const float L = LayoutScale();
    // A price of zero or less is treated as unknown throughout: no conversion is shown and the
    // currency toggle is disabled.
    const double price = app.state().market.priceUsd;
    ImGui::Dummy(ImVec2(0, Token('m') * L));
    Typography::instance().textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("payment_request"));
    ImGui::Dummy(ImVec2(0, Token('s') * L));

    ImFont* body2 = Font(TypeStyle::Body2);
    ImGui::PushFont(body2);
    const float toggleWidth = Size(kSection, "currency-toggle-width") * s;
    // The minimum wins over the column width, so in a very narrow column the input and the toggle
    // together can exceed it.
    const float inputWidth = std::max(width - toggleWidth - Token('m') * L, Size(kSection, "amount-input-min-width"));
    ImGui::SetNextItemWidth(inputWidth);
    char conversion[128] = {};
    // "≈" where the caption font has it, "~" otherwise.
    ImFont* caption = Font(TypeStyle::Caption);
    const char* about = caption->FindGlyphNoFallback(0x2248) ? "\xE2\x89\x88" : "~";
    // Fetched from the page-state store, so the typed texts outlive this call while the parsed
    // numbers live in page.
    RequestAmountFields& fields = CurrentPageStates().get<RequestAmountFields>();
    AmountField& coinField = fields.coin;
    AmountField& usdField = fields.usd;
    // Without a price the coin input is shown even if dollar mode is chosen; requestUsdMode itself
    // is left set, so dollar input returns once a price arrives.
    const bool usd = page.requestUsdMode && price > 0;
    if (usd) {
        if (AmountInput("##RequestAmountUSD", usdField, page.requestUsdAmount, AmountUnit::Usd)) {
            // Recomputed when the input reports an edit, not every frame, so a moving price alone
            // does not change the requested coins or the QR code. Typing 10 dollars at a price of
            // 0.5 requests 20 coins.
            page.requestAmount = page.requestUsdAmount / price;
        }
        std::snprintf(conversion, sizeof conversion, "%s %.4f %s", about, page.requestAmount, "ZNTA");
    } else {
        if (AmountInput("##RequestAmount", coinField, page.requestAmount, AmountUnit::Coin)) {
            if (price > 0) page.requestUsdAmount = price * page.requestAmount;
        }
        // Within this block usd is the dollar value and hides the outer flag of the same name.
        const double usd = page.requestAmount * price;
        if (price > 0 && page.requestAmount > 0) {
            // Amounts under a cent get six decimals: 0.001234 shows as $0.001234, where two
            // decimals would print $0.00.
            std::snprintf(conversion, sizeof conversion, usd >= 0.01 ? "%s $%.2f" : "%s $%.6f", about, usd);
        }
    }
    // The item rectangle is that of the last submitted item, so this has to come before the toggle
    // button. The text is painted over the input, against its right padding, and takes no layout
    // space.
    if (conversion[0]) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const ImVec2 size = TextSize(caption, caption->FontSize, conversion);
        Text(ImGui::GetWindowDrawList(), caption, caption->FontSize,
             ImVec2(max.x - ImGui::GetStyle().FramePadding.x - size.x, min.y + (max.y - min.y - size.y) / 2),
             Alpha(palette.onSurface, static_cast<int>(Size(kSection, "input-overlay-text-alpha"))), conversion);
    }
    ImGui::SameLine(0, Token('m') * L);
    if (price <= 0) ImGui::BeginDisabled();
    if (TactileButton("##ToggleCurrencyRecv", ImVec2(toggleWidth, 0), UISchema::instance().fontByName("button"))) {
        page.requestUsdMode = !page.requestUsdMode;
        // Brings the dollar amount up to the current price on entering dollar mode. Nothing is
        // needed on the way back, since each dollar edit has already updated the coins.
        if (page.requestUsdMode && price > 0) page.requestUsdAmount = page.requestAmount * price;
    }
    {
        // The button's label holds nothing but an ID; the swap icon and the currency name are
        // painted over its rectangle, centred as one block.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        // Names the currency a click would switch to, not the one in use. It is read after the
        // click was handled, so it changes in the same frame.
        const char* currency = page.requestUsdMode ? "ZNTA" : "USD";
        const float iconWidth = Size(kSection, "currency-icon-width") * s;
        const float gap = Size(kSection, "currency-icon-gap") * s;
        const ImVec2 textSize = ImGui::CalcTextSize(currency);
        const float left = (min.x + max.x - (iconWidth + gap + textSize.x)) / 2;
        const float cy = (min.y + max.y) / 2;
        const PackedColor color = ImGui::GetColorU32(ImGuiCol_Text);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const float cx = left + iconWidth / 2;
        const float a = Size(kSection, "swap-icon-arrowhead-size") * s;
        const float e = iconWidth / 2 * Size(kSection, "swap-icon-arrow-length-ratio");
        const float G = Size(kSection, "swap-icon-arrow-gap") * s;
        const float line = Size(kSection, "swap-icon-line-thickness") * s;
        // Two opposed arrows, G above and below the middle: the upper one points right, the lower
        // one left. Each head has its tip at the line's end and its base a back along it.
        draw->AddLine(ImVec2(cx - e, cy - G), ImVec2(cx + e, cy - G), color, line);
        draw->AddTriangleFilled(ImVec2(cx + e, cy - G), ImVec2(cx + e - a, cy - G - a), ImVec2(cx + e - a, cy - G + a), color);
        draw->AddLine(ImVec2(cx + e, cy + G), ImVec2(cx - e, cy + G), color, line);
        draw->AddTriangleFilled(ImVec2(cx - e, cy + G), ImVec2(cx - e + a, cy + G - a), ImVec2(cx - e + a, cy + G + a), color);
        draw->AddText(ImVec2(left + iconWidth + gap, cy - textSize.y / 2), color, currency);
    }
    if (price <= 0) ImGui::EndDisabled();
    const ::zentara::Settings* settings = app.settings();
    // With no settings object, price fetching is taken to be on. A non-null key means the toggle
    // is blocked and names the text that says why.
    if (const char* blocked = UsdToggleBlockedKey(!settings || settings->fetch_prices, price);
        blocked && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s", tr(blocked));
    }
    ImGui::PopFont();
    // usd still tells which input was drawn above, whereas requestUsdMode may have been flipped by
    // the toggle since.
    AmountInputMessage(usd ? usdField : coinField);

    ImGui::Dummy(ImVec2(0, Token('x') * L));
    const float chipGap = Size(kSection, "chip-gap") * s;
    // Eight chips share the width left by seven gaps: 414 wide with gaps of 2 gives (414 - 14) / 8
    // = 50 each.
    const float chipWidth = (width - 7 * chipGap) / 8;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Size(kSection, "chip-rounding"));
    ImFont* buttonFont = UISchema::instance().fontByName("button");
    for (int i = 0; i < 8; ++i) {
        if (i > 0) ImGui::SameLine(0, chipGap);
        // Held in a local for the whole pass: a click on the chip changes the amounts, but the
        // number of colours popped below must match what was pushed here.
        const bool active = ReceivePresetActive(page, kPresets[i].value, price);
        ImGui::PushStyleColor(ImGuiCol_Button, active ? ImGui::ColorConvertU32ToFloat4(ContrastTintColor(
                                                            static_cast<unsigned>(Size(kSection, "chip-active-bg-alpha"))))
                                                      : ImVec4(0, 0, 0, 0));
        if (active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.primary));
        char label[32];
        std::snprintf(label, sizeof label, "%s##presetAmt%d", kPresets[i].label, i);
        if (TactileButton(label, ImVec2(chipWidth, Size(kSection, "chip-height") * s), buttonFont)) {
            ApplyReceivePreset(page, kPresets[i].value, price);
        }
        // Two colours were pushed for an active chip, background and text, and one for the others.
        ImGui::PopStyleColor(active ? 2 : 1);
    }
    ImGui::PopStyleVar();

    // A transparent row offers no memo, and ReceiveQrText leaves it out for one. Text typed
    // earlier stays in page and is back when a shielded address is selected.
    if (isShielded(row)) {
        ImGui::Dummy(ImVec2(0, Token('s') * L));
        Typography::instance().textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("memo_optional"));
        ImGui::Dummy(ImVec2(0, Size(kSection, "memo-label-gap")));
        InputMemo("##RequestMemo", page.requestMemo,
                  ImVec2(width, std::max(Size("tabs.receive", "memo-input-height") * f, Size(kSection, "memo-input-min-height"))),
                  page.requestMemoCut);
        MemoByteCount(page.requestMemo, page.requestMemoCut, width);
    }
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    // Reserves one caption line even with no URI to show, so the card does not change height when
    // a URI that fits on one line appears.
    float textHeight = caption->FontSize;
    if (page.requestAmount > 0 && !page.qrText.empty()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Measured with the same wrap width the text is drawn with, so a URI that breaks over
        // several lines gets its full height.
        textHeight = caption->CalcTextSizeA(caption->FontSize, FLT_MAX, width, page.qrText.c_str()).y;
        ImGui::GetWindowDrawList()->AddText(caption, caption->FontSize, at, palette.onSurfaceDisabled, page.qrText.c_str(),
                                            nullptr, width);
    }
    // Drawing into the draw list does not move the cursor, so the space for the text has to be
    // claimed here.
    ImGui::Dummy(ImVec2(width, Token('s') * L + textHeight));
}

// Draws the buttons under the divider: Copy URI and Share while there is an amount, then Clear
// Request and Explorer in either case.
void actionRow(WalletPagesHost& app, ReceivePageState& page, const AddressInfo& row, float width, float f) {
    const ColorPalette& palette = GetColorPalette();
    const float L = LayoutScale();
    const float B = std::max(Size(kSection, "action-btn-height") * f, Size(kSection, "action-btn-min-height"));
    const float g = Token('m') * L;
    const int k = page.requestAmount > 0 ? 4 : 2;
    // With an amount, four buttons share the width and three gaps: 830 wide with gaps of 10 gives
    // 200 each. Without one, two share it with a single gap.
    const float w = std::max((width - static_cast<float>(k - 1) * g) / static_cast<float>(k), Size(kSection, "action-btn-min-width"));
    ImFont* font = UISchema::instance().fontByName("button");
    // Pushes three colours for a button with no fill until it is hovered; whoever calls it must
    // pop three.
    const auto hoverOnly = [](float alpha, PackedColor text) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::ColorConvertU32ToFloat4(ContrastTintColor(static_cast<unsigned>(alpha))));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(text));
    };
    if (page.requestAmount > 0) {
        if (TactileButton(LabelWithId("copy_uri", "recv").c_str(), ImVec2(w, B), font)) {
            ImGui::SetClipboardText(page.qrText.c_str());
            infoToast("payment_uri_copied");
        }
        ImGui::SameLine(0, g);
        hoverOnly(Size(kSection, "btn-hover-alpha"), palette.primaryLight);
        if (TactileButton(LabelWithId("share", "recv").c_str(), ImVec2(w, B), font)) {
            const std::string text = ReceiveShareText(tr("payment_request"), tr("amount"), page.requestAmount, tr("address"),
                                                      row.address, page.qrText);
            ImGui::SetClipboardText(text.c_str());
            infoToast("payment_request_copied");
        }
        ImGui::PopStyleColor(3);
        ImGui::SameLine(0, g);
    }
    // A memo alone is enough to enable Clear Request, even though it does not enter the QR text
    // until there is an amount.
    const bool content = page.requestAmount > 0 || page.requestMemo[0] != '\0';
    hoverOnly(Size(kSection, "clear-btn-hover-alpha"), content ? palette.onSurfaceMedium : palette.onSurfaceDisabled);
    // Paired through the local content, because the click in between empties the very fields it
    // was computed from.
    if (!content) ImGui::BeginDisabled();
    if (TactileButton(LabelWithId("clear_request", "recv").c_str(), ImVec2(w, B), font)) {
        // Both amounts go to zero together, so toggling the currency afterwards cannot bring the
        // old request back. The QR code returns to the bare address in the next frame.
        page.requestAmount = 0;
        page.requestUsdAmount = 0;
        page.requestMemo[0] = '\0';
        page.requestMemoCut = false;
    }
    if (!content) ImGui::EndDisabled();
    ImGui::PopStyleColor(3);
    ImGui::SameLine(0, g);
    // A non-null unavailableKey means there is no link to open; it also names the text shown as
    // the tooltip of the disabled button.
    const ExplorerLink explorer = ExplorerLinkFor(app.settings(), app.lightMode(),
                                                  app.settings() ? app.settings()->address_explorer_url : "", row.address);
    // Off, it is greyed as Clear Request is, not drawn in the accent of a live link.
    hoverOnly(Size(kSection, "btn-hover-alpha"), explorer.unavailableKey ? palette.onSurfaceDisabled : palette.primaryLight);
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(palette.onSurfaceDisabled));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, Size(kSection, "explorer-btn-border-size"));
    ImGui::BeginDisabled(explorer.unavailableKey != nullptr);
    if (TactileButton(LabelWithId("explorer", "recv").c_str(), ImVec2(w, B), font) && !explorer.unavailableKey) {
        util::openUrl(explorer.url);
    }
    ImGui::EndDisabled();
    if (explorer.unavailableKey && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", tr(explorer.unavailableKey));
    }
    ImGui::PopStyleVar();
    // Three colours from hoverOnly and the border colour.
    ImGui::PopStyleColor(4);
}

// h is the distance from centre to tip, not half the height. With h = 10 the head is 13 wide and
// runs from 3 above the centre to 10 below it, and the shaft is 4 wide and starts 8 above.
void downArrow(ImDrawList* draw, ImVec2 centre, float h, PackedColor color) {
    draw->AddTriangleFilled(ImVec2(centre.x - 0.65f * h, centre.y - 0.3f * h), ImVec2(centre.x + 0.65f * h, centre.y - 0.3f * h),
                            ImVec2(centre.x, centre.y + h), color);
    draw->AddRectFilled(ImVec2(centre.x - 0.2f * h, centre.y - 0.8f * h), ImVec2(centre.x + 0.2f * h, centre.y - 0.3f * h), color);
}

// Lists the newest receipts in whatever height is left, so it has to be drawn after everything
// above it. Rows are painted by hand, and a click on one opens the History page.
void recentReceived(WalletPagesHost& app, float width) {
    const WalletState& state = app.state();
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    const float L = LayoutScale();
    // Kept to at least one pixel, so a region that is already used up still gives a positive
    // height to scale from.
    const float vr = verticalScale(std::max(ImGui::GetContentRegionAvail().y, 1.0f));
    const float H = std::max(vr * s * SizeOr("tabs.balance", "recent-tx-row-height", 22), 18 * s);
    const float hx = horizontalScale(width) * s;
    const float I = std::max(Size("tabs.balance", "recent-tx-icon-size") * hx, Size("tabs.balance", "recent-tx-icon-min-size"));
    const float regionHeight = std::max(ImGui::GetContentRegionAvail().y, H);
    // As many rows as fit whole, but at least four. With rows of 22, a region of 230 gives 10; one
    // of 50 fits just 2, so four are listed and the child window scrolls.
    const auto budget = static_cast<std::size_t>(std::max(4.0f, std::floor(regionHeight / H)));
    const std::vector<std::size_t> entries = RecentReceives(state.transactions, budget);
    ImGui::BeginChild("##RecentReceivedRows", ImVec2(width, regionHeight), false, ImGuiWindowFlags_NoBackground);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    // No early return: the loop below simply has no entries, and EndChild is still reached, which
    // ImGui requires whatever BeginChild returned.
    if (entries.empty()) {
        ImFont* icon = Typography::instance().iconFont(3);
        if (!icon) icon = Font(TypeStyle::H3);
        ImFont* subtitle = Font(TypeStyle::Subtitle1);
        const char* glyph = "\xEE\x82\xB5";
        const char* text = tr("no_recent_receives");
        const ImVec2 iconSize = TextSize(icon, icon->FontSize, glyph);
        const ImVec2 textSize = TextSize(subtitle, subtitle->FontSize, text);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const float avail = ImGui::GetContentRegionAvail().x;
        // Centres icon, gap and text as one block; the lower bound of 0 keeps the icon inside a
        // region too short for them.
        const float top = o.y + std::max(0.0f, (regionHeight - (iconSize.y + 8 * s + textSize.y)) / 2);
        Text(draw, icon, icon->FontSize, ImVec2(o.x + (avail - iconSize.x) / 2, top), Alpha(palette.onSurface, 70), glyph);
        Text(draw, subtitle, subtitle->FontSize, ImVec2(o.x + (avail - textSize.x) / 2, top + iconSize.y + 8 * s),
             palette.onSurfaceMedium, text);
    }
    const float addressChars = SizeOr("tabs.balance", "recent-tx-addr-trunc", 20);
    for (std::size_t index : entries) {
        const TransactionInfo& tx = state.transactions[index];
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float rowWidth = ImGui::GetContentRegionAvail().x;
        const float ty = p.y + 2 * s;
        const ImVec2 rowMax(p.x + rowWidth, p.y + H);
        // A row is no ImGui widget, so hover and click are tested against its rectangle by hand.
        const bool hovered = IsRectHoveredOutsideOverlay(p, rowMax, true);
        if (hovered) draw->AddRectFilled(p, rowMax, ContrastTintColor(15), SizeOr("tabs.balance", "row-hover-rounding", 4));
        downArrow(draw, ImVec2(p.x + Token('m') * L, p.y + H / 2), I / 2, palette.success);
        const float xl = p.x + Token('m') * L + 2 * I + Token('s') * L;
        const char* label = tr(isMiningReceiptTx(tx.type) ? "mined_type" : "received_label");
        Text(draw, caption, cs, ImVec2(xl, ty), palette.onSurfaceMedium, label);
        // Addresses line up at a fixed offset from the label, unless a long translated label needs
        // more room and pushes its own row's address further right.
        const float addressX = xl + std::max(Token('s') * L + TextSize(caption, cs, label).x,
                                             SizeOr("tabs.balance", "recent-tx-addr-offset", 65) * hx);
        Text(draw, caption, cs, ImVec2(addressX, ty), palette.onSurfaceDisabled,
             util::truncateMiddle(tx.address, static_cast<int>(addressChars)));
        const std::string age = formatRelativeTimeShort(tx.time);
        // The right side is laid out backwards: the age ends at the margin and the amount ends to
        // the left of it, so a longer age moves the amount left.
        const float timeX = p.x + rowWidth - TextSize(caption, cs, age).x - SizeOr("tabs.balance", "recent-tx-time-margin", 4) * hx;
        Text(draw, caption, cs, ImVec2(timeX, ty), palette.onSurfaceDisabled, age);
        char amount[64];
        // The sign of the stored amount is dropped, since every row here is a receipt and is
        // printed with a plus.
        std::snprintf(amount, sizeof amount, "+%.4f %s", std::fabs(tx.amount), "ZNTA");
        const float margin = std::max(Size("tabs.balance", "amount-right-margin") * hx, Size("tabs.balance", "amount-right-min-margin"));
        Text(draw, caption, cs, ImVec2(timeX - margin - TextSize(caption, cs, amount).x, ty), palette.success, amount);
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) app.setCurrentPage(History);
        }
        ImGui::Dummy(ImVec2(0, H));
    }
    ImGui::EndChild();
}

// The card and its texts go straight to the draw list; the closing Dummy claims the same area in
// the layout so that what follows does not overlap it.
void placeholderCard(float width, float height, const char* title, const char* subtitle, float rounding) {
    const ColorPalette& palette = GetColorPalette();
    const float L = LayoutScale();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    Card(draw, o, ImVec2(o.x + width, o.y + height), rounding);
    ImFont* subtitleFont = Font(TypeStyle::Subtitle1);
    ImFont* caption = Font(TypeStyle::Caption);
    Text(draw, subtitleFont, subtitleFont->FontSize, ImVec2(o.x + Token('L') * L, o.y + Token('L') * L), palette.onSurfaceDisabled,
         title);
    Text(draw, caption, caption->FontSize,
         ImVec2(o.x + Token('L') * L, o.y + Token('L') * L + subtitleFont->FontSize + Size(kSection, "empty-state-subtitle-gap")),
         palette.onSurfaceDisabled, subtitle);
    ImGui::Dummy(ImVec2(width, height));
}

void loadingCard(float width, float rounding) {
    const float s = Scale();
    const float L = LayoutScale();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const float h = Size(kSection, "skeleton-height") * s;
    Card(draw, o, ImVec2(o.x + width, o.y + h), rounding);
    // A sine around the base value, clamped to 0..1 before it becomes an alpha, because converting
    // a negative float to unsigned is undefined. With a base of 0.2 and an amplitude of 0.1 the
    // alpha swings between about 25 and 76.
    const float pulse = Size("animations", "skeleton-amp") * std::sin(Size("animations", "pulse-speed-slow") *
                                                                        static_cast<float>(ImGui::GetTime())) +
                        Size("animations", "skeleton-base");
    const PackedColor color = ContrastTintColor(static_cast<unsigned>(std::clamp(pulse, 0.0f, 1.0f) * 255));
    const float radius = Size(kSection, "skeleton-rounding") * s;
    const float left = o.x + Token('l') * L;
    const float top = o.y + Token('l') * L;
    // The width ratios place the right edge relative to the card, not the bar's length: the bar
    // itself is shorter by the left padding.
    draw->AddRectFilled(ImVec2(left, top), ImVec2(o.x + width * Size(kSection, "skeleton-bar1-width-ratio"),
                                                  top + Size(kSection, "skeleton-bar1-height") * s),
                        color, radius);
    // Top and bottom are both offsets from the first bar's top edge, so "skeleton-bar2-bottom" is
    // a position and not a height.
    draw->AddRectFilled(ImVec2(left, top + Size(kSection, "skeleton-bar2-top") * s),
                        ImVec2(o.x + width * Size(kSection, "skeleton-bar2-width-ratio"), top + Size(kSection, "skeleton-bar2-bottom") * s),
                        color, radius);
    ImFont* caption = Font(TypeStyle::Caption);
    Text(draw, caption, caption->FontSize, ImVec2(left, o.y + h - Size(kSection, "skeleton-text-bottom-offset") * s),
         GetColorPalette().onSurfaceDisabled, tr("loading_addresses"));
    ImGui::Dummy(ImVec2(width, h));
    AnimationActive = true;
}

}  // namespace

// The one way to this page's state, used by the drawing code and by the callback of a finished
// address creation alike.
ReceivePageState& SharedReceivePage() { return CurrentPageStates().get<ReceivePageState>(); }

// Returns -1 for an empty list. The strict comparison keeps the first of equal balances: 5, 8, 8
// gives row 1, and a list of zeros gives row 0.
int LargestBalanceRow(const std::vector<AddressInfo>& addresses) {
    int best = -1;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (best < 0 || addresses[i].balance > addresses[static_cast<std::size_t>(best)].balance) best = static_cast<int>(i);
    }
    return best;
}

// An unknown address falls back to row 0, so for a non-empty list the result is a valid index; -1
// is returned for an empty one.
int ReceiveRowOf(const std::vector<AddressInfo>& addresses, const std::string& selected) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i].address == selected) return static_cast<int>(i);
    }
    return addresses.empty() ? -1 : 0;
}

// Returns indices into addresses, largest balance first. A filter other than 1 or 2 lists
// everything.
std::vector<std::size_t> ReceiveDropdownRows(const std::vector<AddressInfo>& addresses, int filter) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const bool shielded = isShielded(addresses[i]);
        if (filter == 1 && !shielded) continue;
        if (filter == 2 && shielded) continue;
        rows.push_back(i);
    }
    // Stable, so equal balances keep the wallet's order and do not trade places between frames: 2,
    // 7, 2 gives rows 1, 0, 2.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return addresses[a].balance > addresses[b].balance; });
    return rows;
}

// Keeps the selection while the filter lists it and otherwise takes the listed address with the
// largest balance, the front of the sorted rows. If the filter lists nothing the selection is
// returned unchanged, and addressDropdown shows that no address matches.
std::string ReceiveAddressForFilter(const std::vector<AddressInfo>& addresses, const std::string& selected, int filter) {
    const std::vector<std::size_t> rows = ReceiveDropdownRows(addresses, filter);
    for (std::size_t i : rows) {
        if (addresses[i].address == selected) return selected;
    }
    return rows.empty() ? selected : addresses[rows.front()].address;
}

// Without an amount the text is the bare address and a typed memo is left out. With one it is a
// payment URI, which carries the memo for shielded rows only.
std::string ReceiveQrText(const AddressInfo& row, double amount, const std::string& memo) {
    if (amount <= 0) return row.address;
    return address::buildPaymentUri(row.address, amount, "", isShielded(row) ? memo : std::string());
}

// The title and both labels come in already translated. The amount is written with eight decimals,
// so 1.5 reads "1.50000000 ZNTA".
std::string ReceiveShareText(const std::string& title, const std::string& amountLabel, double amount,
                             const std::string& addressLabel, const std::string& address, const std::string& uri) {
    char amountText[64];
    std::snprintf(amountText, sizeof amountText, "%.8f", amount);
    return title + "\n" + amountLabel + ": " + amountText + " ZNTA\n" + addressLabel + ": " + address + "\nURI: " + uri;
}

// Takes value in the unit now in use and derives the other amount when a price is known. At a
// price of 0.25, preset 10 sets 40 coins in dollar mode and 2.5 dollars in coin mode.
void ApplyReceivePreset(ReceivePageState& page, double value, double priceUsd) {
    if (page.requestUsdMode) {
        page.requestUsdAmount = value;
        if (priceUsd > 0) page.requestAmount = value / priceUsd;
    } else {
        page.requestAmount = value;
        if (priceUsd > 0) page.requestUsdAmount = value * priceUsd;
    }
}

// Compares with a tolerance, because the amounts are doubles and may come from a multiplication or
// division: 0.001 in dollars, one hundred-millionth in coins. In dollar mode without a price no
// chip is active.
bool ReceivePresetActive(const ReceivePageState& page, double value, double priceUsd) {
    if (page.requestUsdMode) return priceUsd > 0 && std::fabs(page.requestUsdAmount - value) < 0.001;
    return std::fabs(page.requestAmount - value) < 0.00000001;
}

// Returns indices of received and mined transactions, newest first, with equal times in their
// original order.
std::vector<std::size_t> RecentReceives(const std::vector<TransactionInfo>& transactions, std::size_t count) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (isReceiveTx(transactions[i].type) || isMiningReceiptTx(transactions[i].type)) rows.push_back(i);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return transactions[a].time > transactions[b].time; });
    // Cut after sorting, so the oldest entries are the ones dropped, whatever order the wallet
    // delivers them in.
    if (rows.size() > count) rows.resize(count);
    return rows;
}

// Entry point, called for each frame the tab is shown; app must not be null. Shows a placeholder
// without a connection, a pulsing card while there are no addresses, and otherwise the request
// card with the recent receipts below.
void RenderReceiveTab(WalletPagesHost* app) {
    ReceivePageState& page = SharedReceivePage();
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    float L = LayoutScale();
    // Measured before the sync banner takes its share; f further down is measured after it and
    // therefore follows the smaller remaining height.
    const float v0 = verticalScale(ImGui::GetContentRegionAvail().y);

    if (state.syncing) {
        // Progress is a fraction: 0.425 is shown as 42.5 percent, and values outside 0..1 are held
        // to the ends.
        const double percent = std::clamp(state.verificationProgress, 0.0, 1.0) * 100;
        const std::string text = formatText(tr("blockchain_syncing"), percent);
        const float height = std::max(Size(kSection, "sync-banner-height") * v0 * s, Size(kSection, "sync-banner-min-height"));
        const SchemaElement& banner = UISchema::instance().element(kSection, "sync-banner-bg-color");
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(Resolve(banner.color, 0)));
        ImGui::BeginChild("##SyncBannerRecv", ImVec2(ImGui::GetContentRegionAvail().x, height), false, ImGuiWindowFlags_NoScrollbar);
        ImFont* caption = Font(TypeStyle::Caption);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        Text(ImGui::GetWindowDrawList(), caption, caption->FontSize, ImVec2(o.x + Token('l') * L, o.y + (height - caption->FontSize) / 2),
             palette.warning, text);
        ImGui::EndChild();
        ImGui::PopStyleColor();
    }
    const float f = s * verticalScale(ImGui::GetContentRegionAvail().y);
    ImGui::BeginChild("##ReceiveScroll", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
    const float W = ImGui::GetContentRegionAvail().x;
    const float A = ImGui::GetContentRegionAvail().y;
    // Upper limit for the card's padded height, leaving a share of the region to the recent list:
    // 1000 pixels at the default ratio of 0.18 gives 820.
    const float T0 = std::max(A - std::max(A, 0.0f) * SizeOr("tabs.balance", "recent-tx-reserve-ratio", 0.18f), 0.0f);
    const float rounding = ResponsiveLayout.glassRounding * s;
    ImGui::BeginGroup();
    if (!state.connected) {
        placeholderCard(W, std::max(Size(kSection, "empty-state-height") * v0 * s, Size(kSection, "empty-state-min-height")),
                        tr("lite_no_wallet"), tr("addresses_appear_here"), rounding);
    } else if (state.addresses.empty()) {
        loadingCard(W, rounding);
    } else {
        // Has to come before the row is looked up: it may change the selection, and the QR code,
        // the address box and the explorer link all follow that one row.
        updateSelection(page, state.addresses);
        const int rowIndex = ReceiveRowOf(state.addresses, page.selectedAddress);
        const AddressInfo& row = state.addresses[static_cast<std::size_t>(rowIndex)];
        const std::string qr = ReceiveQrText(row, page.requestAmount, page.requestMemo);
        // Creating a texture every frame would be wasteful, so it happens on a change of text. The
        // text is remembered even if no texture came back, so a failure is not retried until the
        // text changes.
        if (qr != page.qrText) {
            if (page.qrTexture) app->releaseQrTexture(page.qrTexture);
            page.qrTexture = app->createQrTexture(qr);
            page.qrText = qr;
        }
        const float maxWidth = Size("layout", "content-max-width") * s;
        // A maximum of zero or less means no limit. With W = 1400 and a limit of 1000, the card is
        // 1000 wide and M centres it with 200 on each side.
        const float m = maxWidth > 0 ? std::min(maxWidth, W) : W;
        const float M = std::max((W - m) / 2, 0.0f);
        if (M > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + M);
        const ImVec2 C = ImGui::GetCursorScreenPos();
        L = LayoutScale();
        const float p = Token('l') * L;
        const float q = Token('m') * L;
        // Y is the width inside the padding, shared by the left column X, a gap p and the QR
        // column Q. With Y = 900, p = 20, s = 1 and a ratio of 0.4, Q is capped at 340 and X
        // becomes 540.
        const float Y = m - 2 * p;
        const float Q = std::min(340 * s, Y * Size(kSection, "qr-col-width-ratio"));
        const float X = Y - Q - p;
        const float xQ = C.x + p + X + p;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The card's height is known only once its content is laid out, yet its background must
        // lie underneath. The content therefore goes into channel 1, the background into channel 0
        // at the end, and the merge puts them in that order.
        draw->ChannelsSplit(2);
        draw->ChannelsSetCurrent(1);
        // Indent holds for each following line, where setting the cursor would shift just the next
        // item. It is undone with the same sum after the action row.
        ImGui::Indent(M + p);
        ImGui::Dummy(ImVec2(0, p));
        const float y0 = ImGui::GetCursorScreenPos().y;
        ImGui::PushID("left");
        ImGui::BeginGroup();
        addressDropdown(*app, page, X);
        // A pick in the drop-down shows from the next frame; this one stays with its QR code.
        const AddressInfo& shown = row;
        requestSection(*app, page, shown, X, f);
        ImGui::EndGroup();
        ImGui::PopID();
        const float y1 = ImGui::GetCursorScreenPos().y;

        // The QR code is as tall as the left column allows, within its own column's width. With Q
        // = 340, q = 12 and a left column of 250, WQ is 316, HL is 226 and the panel comes out at
        // 250, level with the left side. The minimum size can exceed HL but not WQ.
        const float WQ = std::max(Q - 2 * q, 0.0f);
        const float HL = (y1 - y0) - 2 * q;
        const float fit = HL > 0 ? std::min(HL, WQ) : WQ;
        const float S = std::max(fit, std::min(WQ, Size(kSection, "qr-min-size")));
        const float P = S + 2 * q;
        const ImVec2 K(xQ + std::max((Q - P) / 2, 0.0f), y0);
        DrawGlassPanel(draw, K, ImVec2(K.x + P, K.y + P),
                       GlassPanelSpec{Size(kSection, "qr-glass-rounding-ratio") * rounding,
                                      static_cast<int>(Size(kSection, "qr-glass-fill-alpha")),
                                      static_cast<int>(Size(kSection, "qr-glass-border-alpha")), 1.0f});
        ImGui::SetCursorScreenPos(ImVec2(K.x + q, K.y + q));
        if (page.qrTexture) {
            ImGui::Image(page.qrTexture, ImVec2(S, S));
        } else {
            ImFont* caption = Font(TypeStyle::Caption);
            Text(draw, caption, caption->FontSize, ImVec2(K.x + P / 2 - Size(kSection, "qr-unavailable-text-offset") * s, K.y + P / 2),
                 palette.onSurfaceDisabled, tr("qr_unavailable"));
        }
        // Goes back to the panel's corner so that the invisible button covers the whole panel,
        // padding included, on top of the image.
        ImGui::SetCursorScreenPos(K);
        // ImGui asserts on an invisible button of zero size, hence the lower bound of 1.
        if (ImGui::InvisibleButton("##QRClickCopy", ImVec2(std::max(P, 1.0f), std::max(P, 1.0f)))) {
            ImGui::SetClipboardText(page.qrText.c_str());
            infoToast(page.requestAmount > 0 ? "payment_uri_copied" : "address_copied");
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", tr(page.requestAmount > 0 ? "click_copy_uri" : "click_copy_address"));
        }
        // Layout goes on below whichever column is taller; without this it would continue under
        // the QR panel alone.
        ImGui::SetCursorScreenPos(ImVec2(C.x + p, std::max(K.y + P, y1)));
        ImGui::Dummy(ImVec2(Y, 0));

        // Works out a minimum card height T. With s = f = 1, p = 20, q = 12 and Y = 900, E is 24 +
        // 280 = 304 and floorHeight is 60 + 304 + 30 = 394, which applies unless T0 is smaller.
        const float E = 2 * q + std::max(std::min(280 * s, std::max(0.35f * Y - 2 * q, 0.0f)), 100 * s);
        const float floorHeight = 3 * p + E + std::max(30 * f, 26 * s);
        const float T = std::min(T0, floorHeight);
        const float B = std::max(Size(kSection, "action-btn-height") * f, Size(kSection, "action-btn-min-height"));
        const float used = ImGui::GetCursorScreenPos().y - C.y;
        // Pushes the action row to the bottom of a card shorter than T. B + 2 * p covers what
        // still follows: half a p on each side of the divider, the buttons and the bottom padding.
        if (used < T - (B + 2 * p)) ImGui::Dummy(ImVec2(0, T - (B + 2 * p) - used));
        ImGui::Dummy(ImVec2(0, p / 2));
        const float lineY = ImGui::GetCursorScreenPos().y;
        draw->AddLine(ImVec2(C.x + p, lineY), ImVec2(C.x + m - p, lineY), ImGui::GetColorU32(palette.divider),
                      Size(kSection, "divider-thickness"));
        ImGui::Dummy(ImVec2(0, p / 2));
        actionRow(*app, page, shown, Y, f);
        ImGui::Dummy(ImVec2(0, p));
        ImGui::Unindent(M + p);
        const float total = ImGui::GetCursorScreenPos().y - C.y;
        // Makes up whatever is still missing to T. Content taller than T is not cut; the card
        // grows with it.
        if (total < T) ImGui::Dummy(ImVec2(0, T - total));
        draw->ChannelsSetCurrent(0);
        // The cursor now stands at the content's end, which gives the background its lower edge.
        Card(draw, C, ImVec2(C.x + m, ImGui::GetCursorScreenPos().y), rounding);
        draw->ChannelsMerge();
        // Returns from the centred card to the window's left content edge, allowing for horizontal
        // scroll, so the recent list can use the full width W.
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetWindowPos().x + ImGui::GetStyle().WindowPadding.x - ImGui::GetScrollX(),
                                         ImGui::GetCursorScreenPos().y));
        ImGui::Dummy(ImVec2(W, 0));

        L = LayoutScale();
        ImGui::Dummy(ImVec2(0, Token('s') * L));
        ImGui::Dummy(ImVec2(0, Token('l') * L));
        Typography::instance().textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("recent_received"));
        ImGui::Dummy(ImVec2(0, Token('x') * L));
        recentReceived(*app, W);
    }
    ImGui::EndGroup();
    ImGui::EndChild();
}

}  // namespace zentara::ui
