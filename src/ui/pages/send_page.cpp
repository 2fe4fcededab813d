/*
 * Draws the send tab and its confirmation dialog with Dear ImGui from one shared SendFormState,
 * which both read and change every frame. RenderSendTab takes a waiting payment request, lays out
 * source, recipient, amount, memo and buttons on a card, then adds the status card and the recent
 * sends. Review opens the confirmation, drawn by RenderSendConfirmPopup while confirmRequested is
 * set. Confirming goes through CheckSendConfirm, BeginSend and the host's sendTransaction, whose
 * callback writes the outcome into the same form for statusPanel to show. The typed amount texts
 * and the paste preview live in the page states, not in the form.
 */
#include "ui/pages/send_page.h"

#include <SDL_scancode.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "address/address.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "i18n/relative_time.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/send_amounts.h"
#include "ui/pages/send_card.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/send_source.h"
#include "ui/pages/send_submit.h"
#include "ui/pages/transaction_rows.h"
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
#include "util/ascii.h"
#include "util/format/amount_text.h"
#include "util/format/text_format.h"

namespace zentara::ui {

using namespace balance;

namespace {

// The amount's typed texts, in coins and in dollars.
struct SendAmountFields {
    // These hold what the user types; the numbers they stand for are form.amount and
    // form.usdAmount. amountRow edits one of the two at a time and asks that same one for its
    // error message.
    AmountField coin;
    AmountField usd;
};

// The schema section for this page's sizes and button styles; a lookup that belongs elsewhere,
// such as the balance tab's row height, names its own section in the call.
constexpr const char* kSection = "tabs.send";

// Compares a height with the reference height in DPI-scaled pixels and clamps the ratio. With a
// refHeight of 800 and a DPI scale of 1.5, a height of 600 gives 600 / 1200 = 0.5, which is raised
// to minVScale if that is larger.
float verticalScale(float height) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    const float ratio = height / (r.refHeight * DpiScale());
    return ratio < r.minVScale ? r.minVScale : std::min(ratio, r.maxVScale);
}

void overline(const char* key) {
    Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium, tr(key));
}

// Draws at the cursor's height but does not move the cursor, since draw-list shapes take no room
// in the layout. The caller puts the space above and below, as the section lambda in RenderSendTab
// does.
void divider(float left, float width) {
    const float y = ImGui::GetCursorScreenPos().y;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(left, y), ImVec2(left + width, y), ImGui::GetColorU32(GetColorPalette().divider),
                                        Size(kSection, "divider-thickness"));
}

// The combo follows the address text in the form: the selected row is looked up from fromAddress
// every frame, not taken from sourceIndex. A source text that matches no row of the wallet shows
// the "select" prompt.
void sourcePicker(WalletPagesHost& app, SendFormState& form, float width) {
    const WalletState& state = app.state();
    overline("send_sending_from");
    ImGui::Dummy(ImVec2(0, Token('s') * LayoutScale()));
    // Must run before the row lookup, so that a source picked by default in this frame is also the
    // one previewed in this frame.
    PickDefaultSendSource(form, state);
    const int row = SendSourceRow(state.addresses, form.fromAddress);
    if (!state.connected) {
        form.sourcePreview = tr("lite_no_wallet_short");
    } else if (row >= 0) {
        const AddressInfo& info = state.addresses[static_cast<std::size_t>(row)];
        // The characters an address may take grow with the width and have a floor: a width of 600
        // and a divisor of 10 give 60. The dropdown rows below use the same rule with their own
        // two sizes.
        const int chars = static_cast<int>(std::max(width / Size(kSection, "addr-preview-trunc-divisor"),
                                                    Size(kSection, "addr-preview-trunc-min")));
        form.sourcePreview = std::string(info.type == "shielded" ? "[Z] " : "[T] ") + util::truncateMiddle(info.address, chars) +
                             "  \xE2\x80\x94  " + FormatSourceBalance(info.balance, info.spendable);
    } else {
        form.sourcePreview = tr("send_select_source");
    }
    ImGui::SetNextItemWidth(width);
    // The font is pushed before BeginCombo and popped after the whole block, so the pair stays
    // balanced whether or not the combo is open. EndCombo, in contrast, may be called only when
    // BeginCombo returned true.
    ImGui::PushFont(Font(TypeStyle::Body2));
    if (ImGui::BeginCombo("##SendFrom", form.sourcePreview.c_str())) {
        // These are indexes into state.addresses, not copies, which is why an entry can be
        // compared with row and stored as sourceIndex.
        const std::vector<std::size_t> rows = SendSourceRows(state.addresses);
        // Two different empty lists: no wallet or no addresses at all, and addresses of which none
        // is offered as a source.
        if (!state.connected || state.addresses.empty()) {
            ImGui::TextDisabled("%s", tr("no_addresses_available"));
        } else if (rows.empty()) {
            ImGui::TextDisabled("%s", tr("send_no_balance"));
        }
        const int chars = static_cast<int>(std::max(width / Size(kSection, "addr-dropdown-trunc-divisor"),
                                                    Size(kSection, "addr-dropdown-trunc-min")));
        for (std::size_t i : rows) {
            const AddressInfo& info = state.addresses[i];
            const std::string balance = FormatSourceBalance(info.balance, info.spendable);
            const std::string text = std::string(info.type == "shielded" ? "[Z] " : "[T] ") +
                                     util::truncateMiddle(info.address, chars) + "  \xE2\x80\x94  " + balance;
            // ImGui derives an item's id from its label, and two addresses can look the same once
            // shortened. The index keeps their ids apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(text.c_str(), static_cast<int>(i) == row)) {
                // These writes belong together. Index and text must name the same address, and the
                // last two turn this into the user's own choice, which neither the default pick
                // nor a later confirmed source may replace.
                form.sourceIndex = static_cast<int>(i);
                CopySendField(form.fromAddress, info.address);
                form.sourceAutoPicked = true;
                form.provisionalSource.clear();
            }
            if (ImGui::IsItemHovered()) ThemedTooltip("%s\n%s", info.address.c_str(), balance.c_str());
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopFont();
}

// The clipboard's address shown in the recipient field while the paste button is hovered.
struct PastePreview {
    // The trimmed clipboard address. It is set together with active and cleared together with it,
    // so a preview that has ended leaves no old text behind.
    std::string text;
    bool active = false;
};

// The verdict beside the label is worked out before the paste button is tested for hover, so it
// uses the preview state left by the previous frame. The field, the paste button, the contact
// picker and the suggestions all write to form.toAddress through this one row.
void recipientRow(WalletPagesHost& app, SendFormState& form, float width) {
    PastePreview& preview = CurrentPageStates().get<PastePreview>();
    std::string& previewText = preview.text;
    bool& previewActive = preview.active;
    const ColorPalette& palette = GetColorPalette();
    overline("send_recipient");
    const bool showPreview = previewActive && !previewText.empty();
    // While the preview shows, the verdict speaks of the clipboard's address, because that is what
    // the user sees in the field; otherwise it speaks of the typed text. An empty field gets no
    // verdict.
    const std::string tested = showPreview ? previewText : std::string(form.toAddress);
    if (!tested.empty()) {
        const char* note = nullptr;
        PackedColor color = palette.error;
        if (address::isSaplingAddress(tested)) {
            note = "send_valid_shielded";
            color = palette.success;
        } else if (address::isValidTransparentAddress(tested)) {
            note = "send_valid_transparent";
            color = palette.warning;
        } else if (!showPreview) {
            // A previewed text has passed isValidAddress before it was kept, so the error note is
            // left for typed text.
            note = "invalid_address";
        }
        if (note) {
            // The verdict goes on the label's own line, so the input below does not jump when it
            // appears or goes.
            ImGui::SameLine();
            Typography::instance().textColored(TypeStyle::Caption, color, tr(note));
        }
    }
    ImGui::Dummy(ImVec2(0, Token('s') * LayoutScale()));
    const float pasteWidth = std::max(Size(kSection, "paste-btn-width-ratio") * width, Size(kSection, "paste-btn-min-width"));
    // What remains of the row after the paste button, the square contact button, whose side is one
    // frame height, and two gaps. With a width of 600, a paste button of 80, a frame height of 24
    // and a spacing of 8 the field gets 600 - 80 - 24 - 16 = 480.
    ImGui::SetNextItemWidth(width - pasteWidth - ImGui::GetFrameHeight() - 2 * ImGui::GetStyle().ItemSpacing.x);
    ImGui::InputText("##ToAddr", form.toAddress, sizeof form.toAddress);
    // Read while the input is still the last item; the preview text is drawn over it further down,
    // after other calls.
    const ImVec2 inputMin = ImGui::GetItemRectMin();
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The button is tested by the rectangle it is about to fill, before it exists. The preview is
    // thus settled by the time the click on the button is handled below.
    const bool hovered = IsRectHoveredOutsideOverlay(at, ImVec2(at.x + pasteWidth, at.y + ImGui::GetFrameHeight()), true);
    if (hovered) {
        if (!previewActive) {
            // The clipboard is read while no preview is active, so a preview once shown stays the
            // same for the rest of the hover. ImGui may return null here, hence the empty
            // fallback.
            const char* text = ImGui::GetClipboardText();
            const std::string clip = util::trimWhitespace(text ? text : "");
            // A preview needs an empty field, because it is painted over the input and would
            // otherwise overlap the typed text. It also stops a new preview right after a paste,
            // while the mouse is still on the button.
            if (address::isValidAddress(clip) && form.toAddress[0] == '\0') {
                previewText = clip;
                previewActive = true;
            }
        }
        if (previewActive && !previewText.empty()) {
            const ImVec2 pad = ImGui::GetStyle().FramePadding;
            // The clamp matters because a negative size cannot be turned into a valid character
            // count; at 0 the preview is merely blank.
            const std::string shown = previewText.substr(0, static_cast<std::size_t>(std::max(0.0f, Size(kSection, "paste-preview-max-chars"))));
            ImGui::GetWindowDrawList()->AddText(ImVec2(inputMin.x + pad.x, inputMin.y + pad.y),
                                                Alpha(ImGui::GetColorU32(ImGuiCol_Text),
                                                      static_cast<int>(Size(kSection, "paste-preview-alpha") * 255)),
                                                shown.c_str());
        }
    } else {
        // Leaving the button ends the preview, so the next hover reads the clipboard afresh.
        previewActive = false;
        previewText.clear();
    }
    const ButtonStyle paste = UISchema::instance().button(kSection, "paste-button");
    const float contactSide = ImGui::GetFrameHeight();
    const std::string label = std::string(tr("paste")) + "##to";
    if (TactileButton(label.c_str(), ImVec2(pasteWidth, 0), UISchema::instance().fontByName(paste.font))) {
        // With a preview showing, exactly the address the user saw goes in, even if the clipboard
        // has changed since. Without one the trimmed clipboard text replaces the field whatever it
        // is, and the verdict line judges it from the next frame on.
        if (previewActive && !previewText.empty()) {
            CopySendField(form.toAddress, previewText);
            previewActive = false;
            previewText.clear();
        } else if (const char* clip = ImGui::GetClipboardText()) {
            CopySendField(form.toAddress, util::trimWhitespace(clip));
        }
    }
    ImGui::SameLine();
    ImFont* contactFont = Typography::instance().iconFont(1);
    // The icon font can be absent; the body font then draws the button.
    if (!contactFont) contactFont = Font(TypeStyle::Body1);
    if (TactileButton("\xEE\x82\xBA##pickContact", ImVec2(contactSide, contactSide), contactFont)) {
        // OpenPopup and the BeginPopup below must be called at the same level of the ID stack, or
        // the two would not mean the same popup. Keep both outside any PushID.
        ImGui::OpenPopup("##ContactPickerPopup");
    }
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("send_contacts_button"));
    if (ImGui::BeginPopup("##ContactPickerPopup")) {
        const AddressBook* book = app.addressBook();
        // No book and an empty book read the same to the user; the loop below is entered only with
        // a book.
        if (!book || book->entries.empty()) ImGui::TextDisabled("%s", tr("address_book_empty"));
        if (book) {
            for (std::size_t i = 0; i < book->entries.size(); ++i) {
                const AddressBook::Entry& entry = book->entries[i];
                const std::string text = std::string(!entry.address.empty() && entry.address[0] == 'z' ? "[Z] " : "[T] ") +
                                         entry.label + "  " + util::truncateMiddle(entry.address, 24);
                // Two contacts may have the same label and address, so the index is what keeps
                // their rows apart for ImGui.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(text.c_str())) {
                    CopySendField(form.toAddress, entry.address);
                    ImGui::CloseCurrentPopup();
                }
                ImGui::PopID();
            }
        }
        ImGui::EndPopup();
    }
    const std::string typed = form.toAddress;
    // Past recipients are offered from the second character on, and no longer once the text is a
    // valid address. A finished address therefore closes the list by itself.
    if (typed.size() >= 2 && !address::isValidAddress(typed)) {
        const std::vector<std::string> suggestions =
            SendAddressSuggestions(app.state().transactions, typed,
                                   static_cast<std::size_t>(std::max(0.0f, Size(kSection, "max-suggestions"))));
        if (!suggestions.empty()) {
            const float s = Scale();
            ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(
                                                        Resolve(UISchema::instance().element(kSection, "suggestion-bg-color").color, 0)));
            // The list is as tall as its rows need, up to a limit. At scale 1 with rows of 24,
            // padding of 8 and a limit of 120, three rows take 80; six would need 152, so the
            // child stays at 120 and scrolls.
            const float height = std::min(Size(kSection, "suggestion-max-height") * s,
                                          Size(kSection, "suggestion-list-padding") * s +
                                              static_cast<float>(suggestions.size()) * Size(kSection, "suggestion-row-height") * s);
            ImGui::BeginChild("##AddrSugForm", ImVec2(width, height), true);
            const float truncate = Size(kSection, "suggestion-trunc-len");
            for (std::size_t i = 0; i < suggestions.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                // A length below 1 in the schema counts as not set and becomes 50. The full
                // address is in the tooltip.
                if (ImGui::Selectable(util::truncateMiddle(suggestions[i], truncate < 1 ? 50 : static_cast<int>(truncate)).c_str())) {
                    // The loop runs over its own list of strings, so changing the field here does
                    // not disturb the rows still to be drawn; the new text is matched again in the
                    // next frame.
                    CopySendField(form.toAddress, suggestions[i]);
                }
                if (ImGui::IsItemHovered()) ThemedTooltip("%s", suggestions[i].c_str());
                ImGui::PopID();
            }
            ImGui::EndChild();
            ImGui::PopStyleColor();
        }
    }
}

// A slider drawn by hand, with a Max button beside it. The track, fill, percentage and thumb are
// plain draw-list shapes, and one invisible button laid over them takes the mouse.
void amountBar(SendFormState& form, double available, float width, double price) {
    const float s = Scale();
    const float L = LayoutScale();
    const ColorPalette& palette = GetColorPalette();
    // Both the drag and the Max button work from this value, so pulling the thumb to the end and
    // pressing Max are measured against the same maximum, the fee taken into account.
    const double sendable = SendableMaximum(available, form.fee);
    const double share = AmountBarShare(form.amount, form.fee, available);
    const float b = Size(kSection, "amount-bar-max-btn-width") * s;
    const float H = Size(kSection, "amount-bar-height") * s;
    const float gap = Token('m') * L;
    const float w = std::max(Size(kSection, "progress-bar-min-width") * s, width - b - gap);
    // Half the height serves as corner radius, as radius of the thumb and as the inset of its
    // path.
    const float u = H / 2;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    draw->AddRectFilled(o, ImVec2(o.x + w, o.y + H), ContrastTintColor(static_cast<unsigned>(Size(kSection, "amount-bar-track-alpha"))), u);
    // The colour follows the share: below the first threshold success, below the second warning,
    // from there on error. The second threshold has to be the larger one for the middle colour to
    // appear.
    const PackedColor fill = Alpha(share < Size(kSection, "progress-threshold-ok")     ? palette.success
                                   : share < Size(kSection, "progress-threshold-warn") ? palette.warning
                                                                                        : palette.error,
                                   static_cast<int>(Size(kSection, "progress-fill-alpha")));
    // The thumb's centre travels between the two end caps, never closer than u to either end, so
    // the circle stays within the track. With w = 400 and u = 10 a share of 0.5 puts it 10 + 380 *
    // 0.5 = 200 from the left, and a share of 1 at 390.
    const float c = o.x + u + (w - 2 * u) * static_cast<float>(share);
    // The fill is a rounded bar as soon as it is wider than a single cap. A share above 0 too
    // small for that is drawn as a circle, and a share of 0 leaves the track bare.
    if (c + u > o.x + 2 * u) {
        draw->AddRectFilled(o, ImVec2(c + u, o.y + H), fill, u);
    } else if (share > 0) {
        draw->AddCircleFilled(ImVec2(c, o.y + u), u, fill, 24);
    }
    ImFont* caption = Font(TypeStyle::Caption);
    char pct[16];
    std::snprintf(pct, sizeof pct, "%.0f%%", share * 100);
    const ImVec2 size = TextSize(caption, caption->FontSize, pct);
    Text(draw, caption, caption->FontSize, ImVec2(o.x + (w - size.x) / 2, o.y + (H - size.y) / 2),
         Alpha(palette.onSurface, static_cast<int>(Size(kSection, "progress-pct-text-alpha"))), pct);
    // The shapes above did not move the layout cursor, so this item lands exactly on the track.
    // Any widget added between them would shift the area that can be clicked.
    ImGui::InvisibleButton("##AmtBar##f", ImVec2(w, H));
    if (ImGui::IsItemActive()) {
        // An item stays active while the mouse button is held, even with the pointer outside it,
        // so t can fall below 0 or rise above 1. Inside, a pointer 100 from the left of a track
        // 400 wide gives 0.25.
        const double t = (ImGui::GetIO().MousePos.x - o.x) / w;
        form.amount = AmountFromBarShare(t, sendable);
        // Dragging to the right end or past it counts as choosing Max; dragging back clears the
        // mark again.
        form.maxSelected = t >= 1;
        // Without a price there is nothing to convert with, and the dollar number is left as it
        // was.
        if (price > 0) form.usdAmount = form.amount * price;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ThemedTooltip("%.8f / %.8f %s (%.1f%%)", form.amount, sendable, "ZNTA", share * 100);
    }
    // Drawn last so that the thumb lies above fill and percentage. Its place was worked out before
    // the drag was handled, so it shows the new amount one frame later.
    draw->AddCircleFilled(ImVec2(c, o.y + u), u, ContrastTintColor(static_cast<unsigned>(Size(kSection, "thumb-fill-alpha"))), 24);
    draw->AddCircle(ImVec2(c, o.y + u), u, ContrastTintColor(static_cast<unsigned>(Size(kSection, "thumb-border-alpha"))), 24,
                    Size(kSection, "thumb-border-thickness"));
    ImGui::SameLine(0, gap);
    const std::string max = std::string(tr("grpb_max")) + "##f";
    if (TactileButton(max.c_str(), ImVec2(b, H), caption)) {
        // Sets the same three values as a drag to the end: the mark, the amount, and the dollars
        // if there is a price.
        form.maxSelected = true;
        form.amount = sendable;
        if (price > 0) form.usdAmount = sendable * price;
    }
}

// Why the amount cannot be sent, in the error colour, in a line whose room is kept while it says
// nothing: what follows stays where the user aims at it while typing.
void amountRefusalLine(const std::string& text, float width) {
    ImFont* caption = Font(TypeStyle::Caption);
    // One caption line is the least room kept; a longer text is measured at the wrap width it is
    // drawn with, and the line grows to hold it.
    float height = caption->FontSize;
    if (!text.empty()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        height = std::max(height, caption->CalcTextSizeA(caption->FontSize, FLT_MAX, width, text.c_str()).y);
        ImGui::GetWindowDrawList()->AddText(caption, caption->FontSize, at, GetColorPalette().error, text.c_str(), nullptr,
                                            width);
    }
    // Text put on the draw list takes no room by itself. This reserves it, and also does so when
    // there was no text.
    ImGui::Dummy(ImVec2(width, height));
}

// Returns what its refusal line says.
std::string amountRow(SendFormState& form, double available, double confirming, float width, double price,
                      const char* usdBlocked, bool sourceChosen) {
    // form.amount, in coins, is what gets sent. In dollar mode it is derived from the typed
    // dollars; in coin mode the dollars are derived from it. Every path that changes one therefore
    // brings the other along while a price is known.
    const float s = Scale();
    const float L = LayoutScale();
    overline("send_amount_upper");
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    const float toggle = Size(kSection, "toggle-currency-width") * s;
    ImGui::SetNextItemWidth(std::max(width - toggle - Token('m') * L, Size(kSection, "amount-input-min-width")));
    ImFont* caption = Font(TypeStyle::Caption);
    // The sign for "about" is used only if the caption font has a glyph for it; otherwise a plain
    // tilde stands in, rather than the font's fallback box.
    const char* about = caption->FindGlyphNoFallback(0x2248) ? "\xE2\x89\x88" : "~";
    char overlay[128] = {};
    SendAmountFields& fields = CurrentPageStates().get<SendAmountFields>();
    AmountField& coinField = fields.coin;
    AmountField& usdField = fields.usd;
    // Dollar mode needs a price. If the price goes away, the row falls back to coins but usdMode
    // is left set, so the dollar input returns with the price.
    const bool usd = form.usdMode && price > 0;
    if (usd) {
        if (AmountInput("##AmountUSD", usdField, form.usdAmount, AmountUnit::Usd)) {
            // The quotient goes to mottis and back instead of being stored as it is, the same
            // conversion the dialog uses for its total. $10 at a price of 4 gives 2.5 coins.
            form.amount = util::mottisToCoins(util::coinsToMottis(form.usdAmount / price));
            // An amount typed by hand is no longer Max, even if it happens to equal it.
            form.maxSelected = false;
        }
        std::snprintf(overlay, sizeof overlay, "%s %.8f %s", about, form.amount, "ZNTA");
    } else {
        if (AmountInput("##Amount", coinField, form.amount, AmountUnit::Coin)) {
            form.maxSelected = false;
            if (price > 0) form.usdAmount = price * form.amount;
        }
        if (price > 0 && form.amount > 0) {
            // In this block usd is the dollar value and hides the bool of that name outside. Below
            // one cent it gets six decimals, so that 0.002 reads $0.002000 and not $0.00.
            const double usd = price * form.amount;
            std::snprintf(overlay, sizeof overlay, usd < 0.01 ? "%s $%.6f" : "%s $%.2f", about, usd);
        }
    }
    if (overlay[0]) {
        // The converted value is painted inside the right end of the input, centred in its height.
        // The rectangle is that of the last item, so this has to come before the toggle button.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const ImVec2 size = TextSize(caption, caption->FontSize, overlay);
        Text(ImGui::GetWindowDrawList(), caption, caption->FontSize,
             ImVec2(max.x - ImGui::GetStyle().FramePadding.x - size.x, min.y + (max.y - min.y - size.y) / 2),
             Alpha(GetColorPalette().onSurface, static_cast<int>(Size(kSection, "input-overlay-text-alpha"))), overlay);
    }
    ImGui::SameLine(0, Token('m') * L);
    // Begin and End test the same price, which does not change in between, so the pair always
    // matches.
    if (price <= 0) ImGui::BeginDisabled();
    // The label names the unit a click switches to, not the one in use.
    const std::string label = std::string(form.usdMode ? "ZNTA" : "USD") + "##ToggleCurrency";
    if (TactileButton(label.c_str(), ImVec2(toggle, 0), UISchema::instance().fontByName("button"))) {
        form.usdMode = !form.usdMode;
        // On entering dollar mode the dollars are worked out anew from the coins: 2.5 coins at a
        // price of 4 become $10. Going back needs nothing, because form.amount has been kept up to
        // date throughout.
        if (form.usdMode && price > 0) form.usdAmount = price * form.amount;
    }
    if (price <= 0) ImGui::EndDisabled();
    // A disabled item reports no hover unless asked to, and the reason matters precisely when the
    // toggle is greyed.
    if (usdBlocked && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr(usdBlocked));
    ImGui::Dummy(ImVec2(0, Token('x') * L));
    // The bar can change form.amount, so it comes before the fit test below: the refusal then
    // speaks of the amount as it stands after this frame's drag or Max.
    amountBar(form, available, width, price);
    // What the source holds, nothing included: the user sees why an amount cannot go before trying.
    if (sourceChosen || available > 0 || confirming > 0) {
        Typography::instance().textColored(TypeStyle::Caption, GetColorPalette().onSurfaceMedium,
                                           SendAvailableLine(available, confirming));
    }
    // A text that is no amount says so first; an amount beyond the source, why it cannot go.
    std::string refusal = AmountFieldMessage(usd ? usdField : coinField);
    if (refusal.empty()) refusal = SendAmountFitText(form.amount, form.fee, available, confirming);
    amountRefusalLine(refusal, width);
    // Handed on to actionBar, which compares it with its own reason so as not to say the same
    // thing twice.
    return refusal;
}

// `shown`: the reason the amount row gives already, which the line under Review leaves out.
void actionBar(WalletPagesHost& app, SendFormState& form, float width, float scale, bool recipientValid, double available,
               double confirming, const std::string& shown) {
    // Draws Review and Cancel, the question before clearing, the reason Review is greyed, and the
    // fading Undo. The reason comes from SendReviewBlocker as text, and an empty text means Review
    // may be pressed.
    const WalletState& state = app.state();
    const int row = SendSourceRow(state.addresses, form.fromAddress);
    // A source that is not among the wallet's rows has no isMine flag to read; it is passed on as
    // spendable, and the other tests decide. The row test has to come first, since it guards the
    // index.
    const bool spendable = row < 0 || state.addresses[static_cast<std::size_t>(row)].isMine;
    const std::string why = SendReviewBlocker(state, form, recipientValid, available, confirming, spendable);
    // Kept in a constant because a click on Review changes the form: BeginDisabled and EndDisabled
    // must see the same answer.
    const bool blocker = !why.empty();
    // Cancel takes its share of the width with a floor, and Review the rest. With a width of 600,
    // a ratio of 0.25 and a gap of 12, Cancel gets 150 and Review 600 - 150 - 12 = 438.
    const float cancelWidth = std::max(Size(kSection, "cancel-btn-width-ratio") * width, Size(kSection, "cancel-btn-min-width"));
    const float gap = Token('m') * LayoutScale();
    const float h = std::max(scale * Size(kSection, "action-btn-height"), Size(kSection, "action-btn-min-height"));
    UISchema& schema = UISchema::instance();
    if (blocker) ImGui::BeginDisabled();
    const std::string review = std::string(tr("review_send")) + "##review";
    if (TactileButton(review.c_str(), ImVec2(width - cancelWidth - gap, h), schema.fontByName(schema.button(kSection, "send-button").font))) {
        OpenSendConfirm(form);
    }
    if (blocker) ImGui::EndDisabled();
    if (blocker && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", why.c_str());
    // Taken before Cancel becomes the last item; the reason further down wraps at Review's width,
    // not at the whole row's.
    const ImVec2 reviewMin = ImGui::GetItemRectMin();
    const ImVec2 reviewMax = ImGui::GetItemRectMax();
    ImGui::SameLine(0, gap);
    const std::string cancel = std::string(tr("cancel")) + "##Cancel##main";
    // The source does not count as filled in. With no amount, recipient or memo there is nothing
    // to lose, so Cancel clears without asking.
    const bool filled = form.amount > 0 || form.toAddress[0] || form.memo[0];
    if (TactileButton(cancel.c_str(), ImVec2(cancelWidth, h), schema.fontByName(schema.button(kSection, "clear-button").font))) {
        if (filled) {
            ImGui::OpenPopup("##ConfirmClear##main");
        } else {
            ClearSendForm(ImGui::GetTime());
        }
    }
    if (ImGui::BeginPopup("##ConfirmClear##main")) {
        ImGui::TextUnformatted(tr("send_clear_fields"));
        ImGui::Spacing();
        if (TactileButton((std::string(tr("send_yes_clear")) + "##clear").c_str())) {
            ClearSendForm(ImGui::GetTime());
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (TactileButton((std::string(tr("cancel")) + "##keep").c_str())) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // Why Review is greyed, under it, before the user tries it: a tooltip alone waits for a hover.
    if (blocker && why != shown) {
        // Skipped if the amount row already gives this very reason in this frame.
        ImGui::Dummy(ImVec2(0, Token('x') * LayoutScale()));
        // Dear ImGui takes a wrap width of 0 as "do not wrap", so the width is kept at 1 or more.
        const float lineWidth = std::max(1.0f, reviewMax.x - reviewMin.x);
        ImFont* caption = Font(TypeStyle::Caption);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float height = caption->CalcTextSizeA(caption->FontSize, FLT_MAX, lineWidth, why.c_str()).y;
        ImGui::GetWindowDrawList()->AddText(caption, caption->FontSize, at, GetColorPalette().onSurfaceMedium, why.c_str(),
                                            nullptr, lineWidth);
        ImGui::Dummy(ImVec2(lineWidth, height));
    }
    if (form.undoTime > 0) {
        // The offer to undo lasts 8 seconds from the clear and fades evenly: after 2 seconds the
        // button is at 0.75 of its opacity, after 6 at 0.25. When the time is up, undoTime goes to
        // 0, which marks the snapshot as gone.
        const double t = ImGui::GetTime() - form.undoTime;
        if (t >= 8) {
            form.undoTime = 0;
        } else {
            ImGui::Dummy(ImVec2(0, Token('s') * LayoutScale()));
            // Multiplied into the current alpha instead of replacing it, so the dimming of a
            // disabled form still applies to this button.
            ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * static_cast<float>(std::max(0.0, 1 - t / 8)));
            const PackedColor warning = GetColorPalette().warning;
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(Alpha(warning, static_cast<int>(Size(kSection, "undo-btn-bg-alpha")))));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                                  ImGui::ColorConvertU32ToFloat4(Alpha(warning, static_cast<int>(Size(kSection, "undo-btn-hover-alpha")))));
            if (TactileButton((std::string(tr("grpb_undo_clear")) + "##main").c_str(), ImVec2(width, h), schema.fontByName("button"))) {
                RestoreSendFormSnapshot();
            }
            // Two colours and one style variable were pushed, and the same numbers come off here.
            // Restoring the form inside the button does not skip this.
            ImGui::PopStyleColor(2);
            ImGui::PopStyleVar();
            AnimationActive = true;
        }
    }
}

// Progress, the sent card with its transaction id, or the error with its two actions.
void statusPanel(SendFormState& form, float width, bool insideDialog) {
    // Called twice for one form: by the page with insideDialog false and by the confirmation with
    // true. The two tests after the kind is known decide which call draws, so that a failure
    // appears in one place.
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    const double now = ImGui::GetTime();
    // Only a successful send with a result time disappears by itself. Failures and unknown
    // outcomes do not meet this test and wait for the user.
    if (!form.resultText.empty() && form.lastSendOk && form.resultTime > 0 &&
        now - form.resultTime > Size(kSection, "tx-success-timeout")) {
        form.resultText.clear();
        form.lastTxid.clear();
        form.resultTime = 0;
        form.relockNote = false;
    }
    const SendCardKind kind = SendCardKindOf(form);
    if (kind == SendCardKind::None) return;
    // A send whose status is not known, or that expired unmined, is told as news about a send,
    // never inside the dialog, until dismissed.
    const bool unknown = kind == SendCardKind::NotKnown || kind == SendCardKind::Expired;
    const bool failed = kind == SendCardKind::Failed;
    // With the dialog open, a failure in the page's call gives true != false and returns, while in
    // the dialog's call true != true lets it through. Progress on the page gives false != false
    // and is drawn as usual.
    if (failed != insideDialog && form.confirmRequested) return;  // an error shows inside the open dialog
    // Needed besides the test above: Escape may have cleared confirmRequested earlier in this very
    // frame, and the dialog, still drawn to its end, must not show progress or success.
    if (insideDialog && !failed) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    ImFont* body = Font(TypeStyle::Body2);
    ImFont* small = Font(TypeStyle::Caption);
    const float pad = 12 * s;
    // A send of unknown fate can have an id too, and the user needs it to look the send up; a
    // failed one shows none.
    const bool withTxid = !form.lastTxid.empty() && (form.lastSendOk || unknown);
    const bool withRelock = form.relockNote && form.lastSendOk && !form.sendInFlight;
    const float relockHeight = withRelock ? small->FontSize + 6 * s : 0;
    // In flight the text's own trailing dots become the animated ones, never more than three.
    std::string text = form.resultText;
    if (form.sendInFlight) {
        // If the text is empty or all dots, find_last_not_of returns npos, and adding 1 wraps to
        // 0, so everything is erased. "Sending..." becomes "Sending"; at now = 1.4 the count is 4
        // % 3 + 1 = 2 dots.
        text.erase(text.find_last_not_of('.') + 1);
        text.append(static_cast<std::size_t>(static_cast<int>(now * 3) % 3 + 1), '.');
    }
    // A refusal can run to a few sentences: it wraps inside the card, which grows to hold it.
    const float wrap = std::max(width - 2 * pad, 1.0f);
    // Measured with the font, size and wrap width used for drawing below. If one of them changes
    // in one place only, text and card no longer match.
    const float textHeight = body->CalcTextSizeA(body->FontSize, FLT_MAX, wrap, text.c_str()).y;
    // The card's height is the sum of what it will hold. At scale 1, with a body font of 16, a
    // caption of 12 and one line of text, it is 16 + 24 = 40; a transaction id adds 16 + 12 and
    // makes it 68. A part drawn below without a share here would run out of the card.
    const float height = std::max(textHeight, body->FontSize) + (withTxid ? body->FontSize + small->FontSize : 0) +
                         2 * pad + relockHeight + (unknown ? ImGui::GetFrameHeight() + 4 * s : 0);
    // The order decides: a send in flight has the progress colour whatever the flags of the last
    // result say, and success is tested before unknown.
    const PackedColor color = form.sendInFlight ? palette.primary
                              : form.lastSendOk ? palette.success
                              : unknown         ? palette.warning
                                                : palette.error;
    Card(draw, o, ImVec2(o.x + width, o.y + height), ResponsiveLayout.glassRounding * s);
    draw->AddRectFilled(o, ImVec2(o.x + 3 * s, o.y + height), color);
    // Progress is news, not a warning: its words in the surface's own colour, the accent marks it.
    draw->AddText(body, body->FontSize, ImVec2(o.x + pad, o.y + pad), form.sendInFlight ? palette.onSurface : color,
                  text.c_str(), text.c_str() + text.size(), wrap);
    if (form.sendInFlight) AnimationActive = true;
    // Reserves the card's room first. The buttons below are then placed back inside it by setting
    // the cursor, and each time the cursor is returned to the card's lower edge.
    ImGui::Dummy(ImVec2(width, height));
    if (withTxid) {
        const float lineY = o.y + pad + std::max(textHeight, body->FontSize);
        const std::string shown = formatText(tr("send_txid_label"), ShortTxid(form.lastTxid, 32, 14));
        Text(draw, small, small->FontSize, ImVec2(o.x + pad, lineY + 4 * s), palette.onSurfaceDisabled, shown);
        // Sets the button's right edge one padding inside the card: from there its text width and
        // both frame paddings are taken off.
        ImGui::SetCursorScreenPos(ImVec2(o.x + width - pad - ImGui::CalcTextSize(tr("copy")).x - 2 * ImGui::GetStyle().FramePadding.x,
                                         lineY));
        if (TactileSmallButton((std::string(tr("copy")) + "##txid").c_str())) {
            // The line shows a shortened id; the clipboard gets the whole one.
            ImGui::SetClipboardText(form.lastTxid.c_str());
            Notifications::instance().info(tr("send_txid_copied"));
        }
        ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + height));
        // An item of no height after the cursor was moved, so that ImGui counts the new position
        // as part of the window's content.
        ImGui::Dummy(ImVec2(width, 0));
    }
    if (withRelock) {
        Text(draw, small, small->FontSize, ImVec2(o.x + pad, o.y + height - pad - small->FontSize),
             palette.onSurfaceMedium, tr("send_relocked_note"));
    }
    if (unknown) {
        ImGui::SetCursorScreenPos(ImVec2(o.x + pad, o.y + height - pad - ImGui::GetFrameHeight()));
        // This changes the form in the middle of drawing. The kind was read into constants above,
        // so the rest of this call still treats the card as the one it began with.
        if (TactileSmallButton((std::string(tr("send_dismiss")) + "##unknown").c_str())) DismissSendCard(form);
        ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + height));
        ImGui::Dummy(ImVec2(width, 0));
    }
    if (failed) {
        if (TactileSmallButton((std::string(tr("copy_error")) + "##err").c_str())) ImGui::SetClipboardText(form.resultText.c_str());
        ImGui::SameLine();
        if (TactileSmallButton((std::string(tr("send_dismiss")) + "##err").c_str())) {
            // Takes away the message but leaves source, recipient and amount in the form, so the
            // user can correct them and try again.
            form.resultText.clear();
            form.resultTime = 0;
        }
    }
}

// Lists the newest outgoing transactions in the room left under the form. Rows are drawn by hand,
// from the left the kind and the counterpart, from the right the age and the amount.
void recentSends(WalletPagesHost& app, float width) {
    const WalletState& state = app.state();
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    const float L = LayoutScale();
    ImGui::Dummy(ImVec2(0, Token('l') * L));
    overline("send_recent_sends");
    ImGui::Dummy(ImVec2(0, Token('x') * L));
    // The row height follows the scale and the height left, but is at least 18 scaled pixels; 22
    // is the default if the schema has none.
    const float H = std::max(s * verticalScale(std::max(ImGui::GetContentRegionAvail().y, 1.0f)) *
                                 SizeOr("tabs.balance", "recent-tx-row-height", 22),
                             18 * s);
    const float room = std::max(ImGui::GetContentRegionAvail().y, H);
    // As many rows as fit, yet at least four: a room of 200 with rows of 22 holds 9, while a room
    // of 50 would hold 2 and still gets 4.
    const auto limit = static_cast<std::size_t>(std::max(4.0f, std::floor(room / H)));
    std::vector<std::size_t> sends;
    // All transactions are asked for, newest first, because incoming ones may lie between the
    // sends. The loop ends once enough outgoing ones are found, and keeps indexes into
    // state.transactions.
    for (std::size_t i : NewestTransactions(state.transactions, state.transactions.size())) {
        if (isOutgoingTx(state.transactions[i].type)) sends.push_back(i);
        if (sends.size() >= limit) break;
    }
    // The list holds all the rows it names and a small gap below the last: on a short window the
    // page scrolls to them and shows the last one whole, never a list a row high that scrolls
    // inside the page.
    const float rows = static_cast<float>(sends.size());
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // Four rows of 22 with a spacing of 8 and a gap of 8 need 88 + 24 + 8 = 120, so a room of 50
    // is exceeded and the page scrolls. With no rows the spacing term is held at 0 instead of
    // going negative.
    const float region = std::max(room, rows * H + std::max(rows - 1, 0.0f) * spacing + Token('s') * L);
    ImGui::BeginChild("##RecentSendRows", ImVec2(width, region), false, ImGuiWindowFlags_NoBackground);
    // Must be fetched after BeginChild: each ImGui child has its own draw list, and this one is
    // clipped to the list's area.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    if (sends.empty()) ImGui::TextDisabled("%s", tr("send_no_recent"));
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = Font(TypeStyle::Body2);
    for (std::size_t index : sends) {
        const TransactionInfo& tx = state.transactions[index];
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float rw = ImGui::GetContentRegionAvail().x;
        const ImVec2 rowMax(p.x + rw, p.y + H);
        const bool hovered = IsRectHoveredOutsideOverlay(p, rowMax, true);
        if (hovered) draw->AddRectFilled(p, rowMax, ContrastTintColor(15), SizeOr("tabs.balance", "row-hover-rounding", 4));
        // A move to an own address took only its fee from the wallet: no sign, not in red.
        const bool moved = isSelfTx(tx.type);
        // An expired send took nothing: greyed, its amount struck through, as History shows it.
        const bool struckOut = RecentTxStruckOut(tx);
        const PackedColor tone = struckOut ? palette.onSurfaceDisabled : moved ? palette.onSurfaceMedium : palette.error;
        const char* glyph = "\xEE\x82\xB2";
        const ImVec2 gs = TextSize(icon, icon->FontSize, glyph);
        Text(draw, icon, icon->FontSize, ImVec2(p.x + Token('m') * L - gs.x / 2, p.y + (H - gs.y) / 2), tone, glyph);
        const float x1 = p.x + Token('m') * L + gs.x + Token('s') * L;
        const float ty = p.y + 2 * s;
        const std::string kind = RecentSendLabel(tx);
        Text(draw, caption, cs, ImVec2(x1, ty), palette.onSurfaceMedium, kind);
        Text(draw, caption, cs, ImVec2(x1 + TextSize(caption, cs, kind).x + Token('m') * L, ty), palette.onSurfaceDisabled,
             TransactionCounterpartText(tx.address, tx.recipientPending, 20));
        const std::string age = formatRelativeTimeShort(tx.time);
        // The right-hand columns are placed from the right edge. With a row 600 wide at scale 1,
        // an age 40 wide starts at 600 - 40 - 4 = 556, and an amount 80 wide starts at 556 - 50 -
        // 80 = 426.
        const float timeX = p.x + rw - TextSize(caption, cs, age).x - 4 * s;
        Text(draw, caption, cs, ImVec2(timeX, ty), palette.onSurfaceDisabled, age);
        char amount[64];
        // The stored sign is dropped and the format supplies its own, so a send has exactly one
        // minus and a move to an own address has none.
        std::snprintf(amount, sizeof amount, moved ? "%.4f %s" : "-%.4f %s", std::fabs(tx.amount), "ZNTA");
        const float amountWidth = TextSize(caption, cs, amount).x;
        const float amountX = timeX - 50 * s - amountWidth;
        Text(draw, caption, cs, ImVec2(amountX, ty), tone, amount);
        if (struckOut) {
            const float strikeY = ty + cs * 0.55f;
            draw->AddLine(ImVec2(amountX, strikeY), ImVec2(amountX + amountWidth, strikeY), tone, 1.0f);
        }
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            // The row is no ImGui item, so the click is read from the mouse together with the
            // hover test. It opens the history page as a whole, not this transaction.
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) app.setCurrentPage(History);
        }
        // Moves on by one row height. ImGui adds its item spacing after it, which is the spacing
        // counted in the region above.
        ImGui::Dummy(ImVec2(0, H));
    }
    ImGui::EndChild();
}

// Returns true when it has drawn the prompt, and the caller then leaves out the whole form.
// Without a connection or without addresses it returns false, because the source picker has its
// own words for those cases.
bool emptyWalletPrompt(WalletPagesHost& app, float width) {
    const WalletState& state = app.state();
    if (state.addresses.empty() || !state.connected) return false;
    double total = 0;
    for (const AddressInfo& row : state.addresses) total += row.balance;
    // A send not yet mined holds what the rows show as theirs: its change still counts.
    if (total > 0 || state.totalBalance > 0) return false;
    const float s = Scale();
    const float L = LayoutScale();
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const float height = Size(kSection, "cta-height") * s;
    Card(draw, o, ImVec2(o.x + width, o.y + height), ResponsiveLayout.glassRounding * s);
    ImFont* title = Font(TypeStyle::Subtitle1);
    ImFont* caption = Font(TypeStyle::Caption);
    const float x = o.x + Token('L') * L;
    const float y = o.y + Token('l') * L;
    Text(draw, title, title->FontSize, ImVec2(x, y), palette.onSurface, tr("send_wallet_empty"));
    const float y2 = y + title->FontSize + Token('s') * L;
    Text(draw, caption, caption->FontSize, ImVec2(x, y2), palette.onSurfaceMedium, tr("send_switch_to_receive"));
    ImGui::SetCursorScreenPos(ImVec2(x, y2 + caption->FontSize + Token('m') * L));
    if (TactileButton((std::string(tr("send_go_to_receive")) + "##cta").c_str(),
                      ImVec2(Size(kSection, "cta-button-width") * s, Size(kSection, "cta-button-height") * s),
                      UISchema::instance().fontByName("button"))) {
        // Asks for the other page but does not return: the cursor still has to end below the card,
        // and the caller still has its group and child to close.
        app.setCurrentPage(Receive);
    }
    ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + height + Token('l') * L));
    ImGui::Dummy(ImVec2(width, 0));
    return true;
}

}  // namespace

// The order inside matters: a waiting payment goes into the form before anything reads it,
// balances are worked out before the rows are drawn, and the send's fate is followed before the
// status card is. app is used without a test and must not be null.
void RenderSendTab(WalletPagesHost* app) {
    SendFormState& form = SharedSendForm();
    // CanTakePaymentRequest is tested first, and if it says no, takePendingPayment is not called
    // at all, so the request stays with the host for a later frame.
    if (WalletPagesHost::PendingPayment payment; CanTakePaymentRequest(form) && app->takePendingPayment(payment)) {
        ApplyPaymentRequest(form, payment.address, payment.amount, payment.memo);
    }
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    const float s = Scale();
    if (state.syncing) {
        const float v = verticalScale(ImGui::GetContentRegionAvail().y);
        const float height = std::max(Size(kSection, "sync-banner-height") * v * s, Size(kSection, "sync-banner-min-height"));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(Resolve(UISchema::instance().element(kSection, "sync-banner-bg-color").color, 0)));
        ImGui::BeginChild("##SyncBanner", ImVec2(ImGui::GetContentRegionAvail().x, height), false, ImGuiWindowFlags_NoScrollbar);
        ImFont* caption = Font(TypeStyle::Caption);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        // The progress is clamped before it becomes a percentage: 0.427 shows as 42.7, and a value
        // of 1.2 as 100.
        Text(ImGui::GetWindowDrawList(), caption, caption->FontSize, ImVec2(o.x + Token('l') * LayoutScale(), o.y + (height - caption->FontSize) / 2),
             palette.warning, formatText(tr("blockchain_syncing"), std::clamp(state.verificationProgress, 0.0, 1.0) * 100));
        ImGui::EndChild();
        ImGui::PopStyleColor();
    }
    // Disables everything below while the wallet syncs. Each way out of this function, the early
    // return included, needs its own EndDisabled under the same condition.
    if (state.syncing) ImGui::BeginDisabled();
    // Measured after the banner, so the form is scaled to the height that is really left.
    const float f = s * verticalScale(ImGui::GetContentRegionAvail().y);
    // These three are worked out before the fields are drawn. A source or recipient changed in
    // this frame therefore counts for the amount row and Review from the next frame.
    const double available = SendAvailableBalance(state.addresses, form.fromAddress);
    const double confirming = SendConfirmingBalance(state.addresses, form.fromAddress);
    const bool recipientValid = address::isValidAddress(form.toAddress);
    ImGui::BeginChild("##SendFormScroll", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
    const float W = ImGui::GetContentRegionAvail().x;
    const float maxWidth = Size("layout", "content-max-width") * s;
    // A limit of 0 or less means no limit. With 1200 available and a limit of 800 the form is 800
    // wide and has a margin of 200 on both sides.
    const float m = maxWidth > 0 ? std::min(maxWidth, W) : W;
    const float margin = (W - m) / 2;
    ImGui::BeginGroup();
    if (emptyWalletPrompt(*app, W)) {
        // The early way out has to close the group and the child in the reverse order of opening,
        // like the normal end of the function.
        ImGui::EndGroup();
        ImGui::EndChild();
        if (state.syncing) ImGui::EndDisabled();
        return;
    }
    const float L = LayoutScale();
    const float p = Token('l') * L;
    const float g = Token('m') * L * f;
    const float h = g / 2;
    if (margin > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + margin);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The card's height is known only after its contents are laid out, yet the card must lie
    // beneath them. So the contents go to channel 1, the card to channel 0 afterwards, and the
    // merge puts 0 below 1. Nothing may return between split and merge.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::Indent(margin + p);
    ImGui::Dummy(ImVec2(0, f * p));
    const float Y = m - 2 * p;
    sourcePicker(*app, form, Y);
    const auto section = [&] {
        ImGui::Dummy(ImVec2(0, h));
        divider(top.x + p, Y);
        ImGui::Dummy(ImVec2(0, h));
    };
    section();
    recipientRow(*app, form, Y);
    section();
    const ::zentara::Settings* settings = app->settings();
    // Without settings, prices count as being fetched. The returned refusal is kept for actionBar.
    const std::string amountSays = amountRow(form, available, confirming, Y, state.market.priceUsd,
                                             UsdToggleBlockedKey(!settings || settings->fetch_prices, state.market.priceUsd),
                                             form.fromAddress[0] != '\0');
    // The memo is offered for a shielded recipient, and also while none is entered yet. Hiding the
    // input does not empty form.memo; the dialog tests the recipient again before it shows the
    // memo.
    if (form.toAddress[0] == '\0' || address::isSaplingAddress(form.toAddress)) {
        section();
        overline("memo_optional");
        ImGui::Dummy(ImVec2(0, Size(kSection, "memo-label-gap")));
        InputMemo("##Memo", form.memo,
                  ImVec2(Y, std::max(Size(kSection, "memo-base-height") * f, Size(kSection, "memo-min-height"))), form.memoCut);
        MemoByteCount(form.memo, form.memoCut, Y);
    }
    section();
    actionBar(*app, form, Y, f, recipientValid, available, confirming, amountSays);
    ImGui::Dummy(ImVec2(0, f * p));
    ImGui::Unindent(margin + p);
    draw->ChannelsSetCurrent(0);
    Card(draw, top, ImVec2(top.x + m, ImGui::GetCursorScreenPos().y), ResponsiveLayout.glassRounding * s);
    draw->ChannelsMerge();
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    if (margin > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + margin);
    // Once the card learns the fate of a send it told as not known, the toast that said so goes.
    const bool toldNotKnown = SendCardKindOf(form) == SendCardKind::NotKnown;
    // The kind was read just before because FollowSendCard may change it. The call stands on the
    // left of the && so that it runs every frame, whatever the card showed.
    if (FollowSendCard(form, state.transactions, ImGui::GetTime()) && toldNotKnown) {
        Notifications::instance().withdraw(form.unknownToast);
        form.unknownToast.clear();
    }
    statusPanel(form, m, false);
    recentSends(*app, W);
    ImGui::EndGroup();
    ImGui::EndChild();
    if (state.syncing) ImGui::EndDisabled();
}

// Draws the dialog as long as confirmRequested is set; every way of closing it clears that flag.
// While it is clear, the warning is forgotten, so the next opening asks the host again.
void RenderSendConfirmPopup(WalletPagesHost* app) {
    SendFormState& form = SharedSendForm();
    if (!form.confirmRequested) {
        form.confirmWarningAsked = false;
        form.confirmWarning.clear();
        return;
    }
    if (!form.confirmWarningAsked) {
        // A separate flag is needed because an empty answer is a valid one: testing the text alone
        // would ask the host in every frame.
        form.confirmWarningAsked = true;
        form.confirmWarning = app->sendConfirmWarning();
    }
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    const char* title = tr("confirm_send");
    // Marked open every frame so the dialog keeps the focus; while the light wallet's prompt is
    // up that would close the prompt (both sit at the first popup level), so the prompt stays on
    // top and the dialog waits under it.
    const bool promptUp = app->lightUnlockPromptUp();
    if (!promptUp) ImGui::OpenPopup(title);
    // The dialog draws as an overlay window, never through BeginPopup, so the mark has no window
    // of its own. Left open between frames, ImGui's keyboard navigation would read that missing
    // window at the next Escape and crash, and a mark left after the dialog has gone would count
    // as an open popup on every page: it lives only while the dialog is drawn.
    struct MarkDrop {
        ImGuiID id;
        ~MarkDrop() {
            // Runs on every way out, including the return when the dialog cannot begin. The size
            // of BeginPopupStack is the level at which OpenPopup put the mark, and the id is
            // compared so that another popup at that level, such as the unlock prompt, is left
            // alone.
            ImGuiContext& g = *GImGui;
            const int level = g.BeginPopupStack.Size;
            if (level < g.OpenPopupStack.Size && g.OpenPopupStack[level].PopupId == id) ImGui::ClosePopupToLevel(level, false);
        }
    } const markDrop{ImGui::GetID(title)};
    OverlayDialogOptions options;
    options.title = title;
    options.idSuffix = "confirmsend";
    options.kind = 1;
    options.width = std::min(ImGui::GetMainViewport()->Size.x * Size(kSection, "confirm-popup-width-ratio"),
                             Size(kSection, "confirm-popup-max-width"));
    if (!BeginOverlayDialog(options)) return;
    // Escape is ignored while a send is under way, and while the unlock prompt is up, where it
    // belongs to the prompt. The dialog is still drawn to its end in this frame.
    if (!form.sendInFlight && !promptUp && ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, true)) {
        form.confirmRequested = false;
        // Must go together with the request: left set, a later unlock could send what the user has
        // just cancelled.
        form.awaitingUnlock = false;
    }
    const float s = Scale();
    const float L = LayoutScale();
    const float S = s * verticalScale(ImGui::GetContentRegionAvail().y);
    const float K = ImGui::GetContentRegionAvail().x;
    const float rounding = ResponsiveLayout.glassRounding * s * Size(kSection, "confirm-glass-rounding-ratio");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* body = Font(TypeStyle::Body2);
    ImFont* caption = Font(TypeStyle::Caption);
    const auto addressCard = [&](const char* label, const char* address) {
        overline(label);
        const float h = std::max(Size(kSection, "confirm-addr-card-height") * S, Size(kSection, "confirm-addr-card-min-height"));
        const ImVec2 o = ImGui::GetCursorScreenPos();
        Card(draw, o, ImVec2(o.x + K, o.y + h), rounding);
        Text(draw, body, body->FontSize, ImVec2(o.x + Token('m') * L, o.y + Token('s') * L), palette.success,
             util::truncateMiddle(address, static_cast<int>(Size(kSection, "confirm-addr-trunc-len"))));
        ImGui::Dummy(ImVec2(K, h));
    };
    addressCard("from_upper", form.fromAddress);
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    addressCard("to_upper", form.toAddress);
    ImGui::Dummy(ImVec2(0, Token('m') * L));

    overline("send_network_fee");
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    const double balance = ConfirmSourceBalance(state.addresses, form);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Size(kSection, "fee-rounding"));
    bool first = true;
    for (const FeeTier& tier : OfferedFeeTiers(app->lightMode())) {
        if (!first) ImGui::SameLine(0, Size(kSection, "fee-tier-gap") * s);
        first = false;
        // In light mode a tier also counts as chosen if its fee is the form's fee, whatever tier
        // number the form still carries.
        const bool active = form.feeTier == tier.tier || (app->lightMode() && form.fee == tier.fee);
        ImGui::PushStyleColor(ImGuiCol_Button, active ? ImGui::ColorConvertU32ToFloat4(ContrastTintColor(
                                                            static_cast<unsigned>(Size(kSection, "fee-tier-active-bg-alpha"))))
                                                      : ImVec4(0, 0, 0, 0));
        if (active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.primary));
        char label[32];
        std::snprintf(label, sizeof label, "%s##confirm", tr(tier.label));
        if (TactileSmallButton(label, UISchema::instance().fontByName("button"))) ChooseFeeTier(form, tier, balance);
        // active was fixed before the click could change the form, so as many colours are popped
        // as were pushed: two for the chosen tier, one for the others.
        ImGui::PopStyleColor(active ? 2 : 1);
    }
    ImGui::PopStyleVar();
    // The light wallet pays its one fee whatever was chosen before; the dialog shows and totals that.
    if (app->lightMode() && form.fee != OfferedFeeTiers(true)[0].fee) ChooseFeeTier(form, OfferedFeeTiers(true)[0], balance);

    const double price = state.market.priceUsd;
    // Amount and fee are converted to mottis, added there and converted back, instead of adding
    // two coin values directly.
    const double total = util::mottisToCoins(util::coinsToMottis(form.amount) + util::coinsToMottis(form.fee));
    ImGui::Dummy(ImVec2(0, Token('m') * L));
    overline("send_amount_details");
    const float rowH = std::max(6 * s + caption->FontSize, std::max(Size(kSection, "confirm-row-step") * S, Size(kSection, "confirm-row-step-min")));
    ImFont* subtitle = Font(TypeStyle::Subtitle1);
    // The divider stands in the middle of the room between the fee's letters and the total's,
    // which is never less than 8 (scaled).
    const float feeBottom = rowH + caption->FontSize;
    const float totalOffset = std::max(2 * rowH, feeBottom + 8 * s);
    // The largest of three heights: all rows at their plain step, the total at its real offset,
    // and the schema's minimum. The second keeps the total inside the card when totalOffset was
    // pushed beyond two rows.
    const float cardH = std::max({2 * Token('m') * L + 2 * caption->FontSize + subtitle->FontSize + 2 * rowH,
                                  2 * Token('m') * L + totalOffset + subtitle->FontSize,
                                  std::max(Size(kSection, "confirm-amount-card-height") * S, Size(kSection, "confirm-amount-card-min-height"))});
    const ImVec2 o = ImGui::GetCursorScreenPos();
    Card(draw, o, ImVec2(o.x + K, o.y + cardH), rounding);
    const float left = o.x + Token('l') * L;
    const float valueX = left + std::max(Size(kSection, "confirm-val-col-x") * S, Size(kSection, "confirm-val-col-min-x"));
    const float usdX = left + K - std::max(Size(kSection, "confirm-usd-col-x") * S, Size(kSection, "confirm-usd-col-min-x"));
    const float y0 = o.y + Token('m') * L;
    // One buffer for all the figures below; each is drawn right after it is formatted, before the
    // next one overwrites it.
    char text[128];
    // usdFormat must take exactly one double. The fee's row has six decimals because fees are
    // small: 0.0001 at a price of 0.2 reads $0.000020, where four decimals would show $0.0000.
    // Without a price the dollar column stays empty.
    const auto row = [&](float y, const char* key, double value, const char* usdFormat) {
        Text(draw, caption, caption->FontSize, ImVec2(left, y), palette.onSurfaceMedium, tr(key));
        std::snprintf(text, sizeof text, "%.8f %s", value, "ZNTA");
        Text(draw, caption, caption->FontSize, ImVec2(valueX, y), palette.onSurface, text);
        if (price > 0) {
            std::snprintf(text, sizeof text, usdFormat, price * value);
            Text(draw, caption, caption->FontSize, ImVec2(usdX, y), palette.onSurfaceDisabled, text);
        }
    };
    row(y0, "send_amount", form.amount, "$%.4f");
    row(y0 + rowH, "send_fee", form.fee, "$%.6f");
    const float dividerY = y0 + (feeBottom + totalOffset) / 2;
    draw->AddLine(ImVec2(left, dividerY), ImVec2(o.x + K - Token('l') * L, dividerY), palette.divider,
                  Size(kSection, "confirm-divider-thickness"));
    const float totalY = y0 + totalOffset;
    Text(draw, subtitle, subtitle->FontSize, ImVec2(left, totalY), palette.onSurfaceMedium, tr("send_total"));
    std::snprintf(text, sizeof text, "%.8f %s", total, "ZNTA");
    DrawTextWithShadow(draw, subtitle, subtitle->FontSize, ImVec2(valueX, totalY), palette.primary, text);
    if (price > 0) {
        std::snprintf(text, sizeof text, "$%.4f", price * total);
        Text(draw, caption, caption->FontSize, ImVec2(usdX, totalY + Size(kSection, "confirm-usd-y-offset")), palette.onSurfaceDisabled, text);
    }
    ImGui::Dummy(ImVec2(K, cardH));
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    if (form.memo[0] && address::isSaplingAddress(form.toAddress)) {
        overline("memo_upper");
        // Wrapped at the dialog's width, inside a word too long for a line: the user reads all
        // of what they send.
        ImGui::PushFont(caption);
        ImGui::PushStyleColor(ImGuiCol_Text, palette.onSurface);
        TextInLines(form.memo, K);
        ImGui::PopStyleColor();
        ImGui::PopFont();
        ImGui::Dummy(ImVec2(0, Token('s') * L));
    }
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    if (!form.confirmWarning.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.warning));
        Typography::instance().textWrapped(TypeStyle::Caption, form.confirmWarning);
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, Token('s') * L));
    }
    // A refusal shows here, above the buttons, where the dialog's scrim does not cover it.
    statusPanel(form, K, true);
    // While a send is under way there are no buttons, so it cannot be confirmed a second time from
    // here.
    if (form.sendInFlight) {
        Typography::instance().text(TypeStyle::Body2, tr("sending"));
    } else {
        UISchema& schema = UISchema::instance();
        const ButtonStyle confirmStyle = schema.button(kSection, "confirm-button");
        ImFont* confirmFont = schema.fontByName(confirmStyle.font);
        // The size is read through this pointer on the lines below, so a missing schema font has
        // to be replaced first.
        if (!confirmFont) confirmFont = Font(TypeStyle::Button);
        const char* confirmLabel = tr("confirm_and_send");
        // Never narrower than the translated label needs. With a label of 100, frame padding of 8
        // and scale 1 that is 100 + 16 + 16 = 132, which wins over a style width of 120.
        const float width = std::max(TextSize(confirmFont, confirmFont->FontSize, confirmLabel).x +
                                         2 * ImGui::GetStyle().FramePadding.x + 16 * s,
                                     confirmStyle.width * s);
        const float height = std::max(Size(kSection, "confirm-btn-base-height") * S, Size(kSection, "confirm-btn-min-height"));
        bool confirmed =
            TactileButton((std::string(confirmLabel) + "##confirm").c_str(), ImVec2(width, height), confirmFont);
        if (form.awaitingUnlock) {
            // The user confirmed this send; the prompt it raised decides whether it goes.
            const UnlockResume resume = ResumeAfterUnlock(promptUp, state.encrypted && state.locked);
            // Any answer but Wait ends the waiting, so one unlock can carry on at most one send.
            if (resume != UnlockResume::Wait) form.awaitingUnlock = false;
            // Treated like a click on the button, so the send goes through CheckSendConfirm again
            // and is judged by the state after the unlock.
            if (resume == UnlockResume::Submit) confirmed = true;
        }
        if (confirmed) {
            switch (CheckSendConfirm(state, form, balance, app->lightMode())) {
                case ConfirmOutcome::Refused:
                    // This branch leaves confirmRequested alone; the refusal is shown by the
                    // status panel above the buttons.
                    RefuseSend(form, ImGui::GetTime());
                    break;
                case ConfirmOutcome::NeedsUnlock:
                    app->requestLightUnlock();
                    // Remembers that the user has confirmed. The block above picks this up in the
                    // following frames, once the prompt has been answered.
                    form.awaitingUnlock = true;
                    break;
                case ConfirmOutcome::Submit: {
                    // Has to come before the call to the host: should the outcome arrive during
                    // that call, it must meet a form on which the send has already begun.
                    const std::string memo = BeginSend(form, ImGui::GetTime());
                    form.confirmRequested = true;  // closed below, once the call has returned
                    app->sendTransaction(form.fromAddress, form.toAddress, form.amount, form.fee, memo,
                                         [app](const SendOutcome& outcome) {
                                             // The outcome may arrive in a later frame, so the
                                             // callback fetches the shared form itself instead of
                                             // holding on to this function's locals. It does keep
                                             // app, which must live until the outcome has come.
                                             SendFormState& sent = SharedSendForm();
                                             ApplySendResult(sent, outcome, ImGui::GetTime());
                                             // Asked after ApplySendResult, so it judges the form
                                             // with the result in it. Both flags are set together:
                                             // one shows the note on this card, the other records
                                             // that it has been said.
                                             if (TellsRelock(sent, outcome.sent(), app->lightMode(), app->state().encrypted)) {
                                                 sent.relockNote = true;
                                                 sent.relockNoteTold = true;
                                             }
                                             const float duration = Size("components.notifications", "duration-error");
                                             if (outcome.sent()) {
                                                 Notifications::instance().push(tr("send_tx_success"), NotificationLevel::Success, 5.0f);
                                             } else if (outcome.fate == SendFate::Unknown) {
                                                 // A schema duration shorter than 8 seconds is raised
                                                 // to 8, while one of 10 stays at 10.
                                                 Notifications::instance().push(outcome.text, NotificationLevel::Warning,
                                                                                std::max(duration, 8.0f));
                                                 // RenderSendTab later withdraws the toast by this
                                                 // text, so it has to be the same string that was
                                                 // pushed.
                                                 sent.unknownToast = outcome.text;
                                             } else {
                                                 // A duration of 0 or less in the schema counts as
                                                 // not set and becomes 4 seconds.
                                                 Notifications::instance().push(std::string(tr("send_tx_failed")) + outcome.text,
                                                                                NotificationLevel::Error, duration > 0 ? duration : 4.0f);
                                             }
                                         });
                    // Closed whatever the callback has done by now. A failure that arrives from
                    // here on is shown by the page's status card, since the dialog is no longer
                    // open.
                    form.confirmRequested = false;
                    break;
                }
            }
        }
        ImGui::SameLine();
        const ButtonStyle cancelStyle = schema.button(kSection, "cancel-button");
        if (TactileButton((std::string(tr("cancel")) + "##confirmcancel").c_str(), ImVec2(cancelStyle.width * s, height),
                          schema.fontByName(cancelStyle.font))) {
            // Clears the same two flags as Escape does, for the same reason.
            form.confirmRequested = false;
            form.awaitingUnlock = false;
        }
    }
    EndOverlayDialog();
}

}  // namespace zentara::ui
