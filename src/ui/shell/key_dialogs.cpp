// The key import and export dialogs. The keys they show or take stay in the App's fixed
// buffers; every copy made here for a frame is wiped before the frame ends.
#include "ui/shell/key_dialogs.h"

#include <imgui.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "address/key_kinds.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// Amber marks typed text that is not a key this dialog accepts; red marks an operation that
// failed.
const ImVec4 kAmber(0.8f, 0.6f, 0.0f, 1.0f);
const ImVec4 kRed(0.8f, 0.3f, 0.3f, 1.0f);

template <size_t N>
void wipeBuffer(std::array<char, N>& buffer) {
    // Unlike a plain memset, sodium_memzero is not optimised away when the buffer is not read
    // again. All bytes become zero, so the buffer also reads as an empty string.
    sodium_memzero(buffer.data(), buffer.size());
}

ImVec4 colour(PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

std::string withThousands(int value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    // A comma goes in where the number of digits still to come is a multiple of three. For 1234567
    // that is before index 1 (six left) and index 4 (three left), giving 1,234,567. Each character
    // counts as a digit, so the value should not be negative.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace

// Draws one frame for either a private key or, when state.viewing is set, a viewing key. The order
// matters: paste and clear change the buffer first, then the text is classified, and the buttons
// at the end act on that classification. Work such as importing or sweeping goes out through the
// view's callbacks, and its progress comes back through the state.
void RenderImportKeyDialog(const ImportKeyView& view) {
    ImportKeyState& state = view.state;
    const bool viewing = state.viewing;
    const OverlayDialogOptions options = StandardOverlay(tr(viewing ? "import_viewkey_title" : "import_key_title"),
                                                         &view.open, viewing ? 760.0f : 640.0f, "importkey");
    if (!BeginOverlayDialog(options)) {
        if (!view.open) view.close();
        return;
    }
    // wasOpen is read here but not set, so keeping it up to date is left to the owner of the
    // state.
    if (!state.wasOpen) view.opened();
    // A sweep choice left on from the private key dialog has no effect while a viewing key is
    // imported.
    const bool sweepMode = state.sweepEnabled && !viewing;
    const bool sweeping = state.sweepState == 1;
    const ColorPalette& palette = GetColorPalette();
    // Escape is just remembered here and acted on after the overlay has ended, so the rest of the
    // frame is still drawn and the key copy is still wiped.
    bool close = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);

    WarningRow(tr(viewing ? "import_viewkey_note" : "import_key_warn"));
    if (!view.connected) ImGui::TextColored(colour(palette.onSurfaceMedium), "%s", tr("import_key_need_node"));
    ImGui::Spacing();

    // The key field, masked unless revealed, and the eye that toggles it.
    const float square = ImGui::GetFrameHeight();
    // Leaves room for the square eye button and one gap on the same line: of 600 pixels, with a 24
    // pixel square and a gap of 8, the field gets 568.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - square - ImGui::GetStyle().ItemSpacing.x);
    InputSecret("##importkey", state.key.data(), state.key.size(), state.revealed ? 0 : ImGuiInputTextFlags_Password);
    noteLiteWidget("import.key");
    // ImGui reports the rectangle of the last item, so it is kept now, before the eye button
    // becomes that item. The paste preview needs it further down.
    const ImVec2 fieldMin = ImGui::GetItemRectMin();
    const ImVec2 fieldMax = ImGui::GetItemRectMax();
    ImGui::SameLine();
    // The eye, or the crossed eye while the key shows.
    const std::string eye = GlyphText(state.revealed ? 0xE8F5 : 0xE8F4) + "##revealkey";
    if (TactileButton(eye.c_str(), ImVec2(square, square), Typography::instance().iconFont(0))) {
        state.revealed = !state.revealed;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("import_key_reveal_tip"));
    const float buttonWidth = 104 * DialogScale();
    const float pair = 2 * buttonWidth + ImGui::GetStyle().ItemSpacing.x;
    // Centres the two buttons: with 608 pixels free, buttons of 104 and a gap of 8, the pair is
    // 216 wide and moves right by 196. The lower bound of 0 stops a narrow dialog from pushing it
    // left.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - pair) / 2));
    const bool pastePressed = TactileButton(tr("paste"), ImVec2(buttonWidth, 0));
    // The hover test has to follow the Paste button directly, because after the next button it
    // would answer for Clear.
    const bool pasteHovered = ImGui::IsItemHovered();
    ImGui::SameLine();
    const bool clearPressed = TactileButton(tr("clear"), ImVec2(buttonWidth, 0));
    if (pasteHovered && state.key[0] == 0) {
        // What a paste would bring, faint inside the empty field, coloured by its kind.
        const char* clip = ImGui::GetClipboardText();
        std::string preview = address::trimKeyText(clip ? clip : "");
        if (!preview.empty()) {
            // The success colour means the kind this dialog takes, amber a key meant for the other
            // mode, and the error colour neither of them.
            const bool expected = viewing ? address::isViewingKey(preview) : address::isValidPrivateKey(preview);
            const bool other = viewing ? address::isValidPrivateKey(preview) : address::isViewingKey(preview);
            ImVec4 tint = expected ? colour(palette.success) : other ? kAmber : colour(palette.error);
            tint.w *= 0.6f;
            // While the key is masked, the preview consists of stars, one for each character.
            // Masked or not, at most 48 characters are drawn.
            std::string shown = state.revealed ? preview : std::string(std::min<size_t>(preview.size(), 56), '*');
            if (shown.size() > 48) shown.resize(48);
            const float padding = ImGui::GetStyle().FramePadding.x;
            const float y = fieldMin.y + (fieldMax.y - fieldMin.y - ImGui::GetFontSize()) / 2;
            // The text goes straight to the draw list over the field. It is not an ImGui item and
            // leaves state.key empty until Paste is pressed.
            ImGui::GetWindowDrawList()->AddText(ImVec2(fieldMin.x + padding, y), ImGui::ColorConvertFloat4ToU32(tint),
                                                shown.c_str());
            WipeString(shown);
        }
        WipeString(preview);
    }
    // A paste replaces the whole field instead of inserting at the cursor. The temporary string
    // holds the secret too and is wiped once it has been copied.
    if (pastePressed) {
        const char* clip = ImGui::GetClipboardText();
        std::string pasted = address::trimKeyText(clip ? clip : "");
        CopyToBuffer(state.key, pasted);
        WipeString(pasted);
        NoteSecretPasted(state.key.data());
    }
    if (clearPressed) wipeBuffer(state.key);

    // What the typed text is.
    std::string key = address::trimKeyText(state.key.data());
    const bool valid = viewing ? address::isViewingKey(key) : address::isValidPrivateKey(key);
    // This flag just picks a more helpful message; a key of the other kind still leaves the import
    // button disabled.
    const bool otherKind = viewing ? address::isValidPrivateKey(key) : address::isViewingKey(key);
    // True for a valid private key that is not a shielded spending key. It turns off the height
    // controls and forces a scan from height 0.
    const bool transparentKey = !viewing && valid && !address::isShieldedSpendingKey(key);
    if (!key.empty()) {
        if (valid) {
            const char* kind = viewing ? "import_key_type_zview"
                                       : (address::isShieldedSpendingKey(key) ? "import_key_type_zspend" : "import_key_type_tkey");
            ImGui::TextColored(colour(palette.success), "%s", tr(kind));
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, kAmber);
            ui::TextWrappedWhole(tr(otherKind ? (viewing ? "import_viewkey_wrong_type" : "import_key_wrong_type")
                                              : "import_key_type_unknown"));
            ImGui::PopStyleColor();
        }
    }
    ImGui::Spacing();

    if (!viewing) {
        // The mode cannot be switched while a sweep runs, because leaving sweep mode would hide
        // its progress.
        ImGui::BeginDisabled(sweeping);
        ImGui::Checkbox(tr("sweep_toggle"), &state.sweepEnabled);
        ImGui::EndDisabled();
        if (state.sweepEnabled) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour(palette.onSurfaceDisabled));
            ui::TextWrappedWhole(tr("sweep_caveat"));
            ImGui::PopStyleColor();
            ImGui::TextUnformatted(tr("sweep_dest_label"));
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
            const std::string chosen =
                state.sweepDestChosen ? util::truncateKeepEnds(state.sweepDest.data(), 18, 8) : tr("sweep_dest_new");
            if (ImGui::BeginCombo("##sweepdest", chosen.c_str())) {
                if (ImGui::Selectable(tr("sweep_dest_new"), !state.sweepDestChosen)) {
                    // The flag and the address change together: a new destination means no flag
                    // and an empty buffer, while a listed address sets both. The ready test below
                    // relies on this pairing.
                    state.sweepDestChosen = false;
                    wipeBuffer(state.sweepDest);
                }
                if (!view.shieldedAddresses.empty() || !view.transparentAddresses.empty()) ImGui::Separator();
                // The row shows a shortened address, but the selection compares and stores the
                // whole one.
                auto entry = [&state](const AddressInfo& row) {
                    if (ImGui::Selectable(util::truncateKeepEnds(row.address, 22, 10).c_str(),
                                          state.sweepDestChosen && row.address == state.sweepDest.data())) {
                        CopyToBuffer(state.sweepDest, row.address);
                        state.sweepDestChosen = true;
                    }
                };
                for (const AddressInfo& row : view.shieldedAddresses) entry(row);
                for (const AddressInfo& row : view.transparentAddresses) entry(row);
                ImGui::EndCombo();
            }
        }
        ImGui::Spacing();
    }

    // The rescan start height; transparent keys always rescan from the start.
    const float s = DialogScale();
    GlassCard card;
    GlassPanelSpec look;
    look.rounding = 6 * s;
    const float inset = 10 * s;  // the card indents its content on the left; the right keeps the same margin
    BeginGlassCard(card, look, 8 * s, inset, 8 * s);
    const int chain = view.chainHeight;
    ImGui::TextUnformatted(tr("import_scan_label"));
    if (chain > 0) {
        ImGui::SameLine();
        const std::string tip = std::string(tr("import_scan_tip")) + " " + withThousands(chain);
        // Aligns the tip to the right margin: with 300 pixels left, an inset of 10 and text 200
        // wide, it moves by 90. Text that is too wide stays where it is.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - inset) -
                                                                        ImGui::CalcTextSize(tip.c_str()).x));
        ImGui::TextUnformatted(tip.c_str());
    }
    // Runs before the field is drawn, so a height typed earlier does not show beside a transparent
    // key.
    if (transparentKey) wipeBuffer(state.height);
    ImGui::BeginDisabled(transparentKey);
    ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - inset));
    ImGui::InputText("##importscanheight", state.height.data(), state.height.size(), ImGuiInputTextFlags_CharsDecimal);
    // The percentage divides by the chain height, so the slider is left out while that is zero or
    // unknown.
    if (chain > 0) {
        const int height = parseRescanHeight(state.height.data(), chain);
        // The slider keeps no value of its own. Its position is worked out from the text in each
        // frame and a drag writes the text back, so the two controls agree.
        float percent = 100.0f * static_cast<float>(height) / static_cast<float>(chain);
        ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - inset));
        if (ImGui::SliderFloat("##scanbar", &percent, 0.0f, 100.0f, "%.0f%%")) {
            // Ctrl+click lets a user type a value beyond the slider's ends, hence the clamp. With
            // a chain height of 2000000, 25 percent becomes 0.25 and then height 500000.
            const double fraction = std::clamp(percent / 100.0, 0.0, 1.0);
            const int picked = static_cast<int>(std::lround(fraction * chain));
            CopyToBuffer(state.height, std::to_string(picked));
        }
        if (ImGui::IsItemHovered() && !transparentKey) {
            ImGui::SetTooltip("%s / %s (%.0f%%)", withThousands(height).c_str(), withThousands(chain).c_str(),
                              100.0 * height / chain);
        }
    }
    ImGui::EndDisabled();
    if (transparentKey) ui::TextWrappedWhole(tr("import_scan_transparent"));
    EndGlassCard(card);
    ImGui::Spacing();

    // Progress or the last result.
    if (sweepMode && state.sweepState == 1) {
        ImGui::TextColored(colour(palette.primary), "%s%s", state.sweepStatus.c_str(), AnimatedDots().c_str());
    } else if (sweepMode && state.sweepState == 2) {
        // Wipes the key buffer in each frame that shows the finished sweep. The local copy made
        // earlier is separate and has its own wipe below.
        wipeBuffer(state.key);
        ImGui::TextColored(colour(palette.success), "%s", tr("sweep_done"));
        ImGui::TextUnformatted(tr("sweep_to"));
        if (CopyableTextBox("##sweepto", state.sweepTo, ImGui::GetContentRegionAvail().x, 0, false)) {
            ImGui::SetClipboardText(state.sweepTo.c_str());
        }
        ImGui::TextUnformatted(tr("sweep_tx"));
        if (CopyableTextBox("##sweeptx", state.sweepTxid, ImGui::GetContentRegionAvail().x, 0, false)) {
            ImGui::SetClipboardText(state.sweepTxid.c_str());
        }
    } else if (sweepMode && state.sweepState == 3) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ui::TextWrappedWhole(state.sweepStatus);
        ImGui::PopStyleColor();
    } else if (state.busy) {
        ImGui::TextColored(colour(palette.primary), "%s%s", tr("import_key_rescanning"), AnimatedDots().c_str());
    } else if (state.ok) {
        ImGui::TextColored(colour(palette.success), "%s", tr("import_key_done"));
        if (!state.address.empty()) {
            ImGui::TextUnformatted(tr("import_key_address"));
            if (CopyableTextBox("##importedaddr", state.address, ImGui::GetContentRegionAvail().x, 0, false)) {
                ImGui::SetClipboardText(state.address.c_str());
            }
        }
    } else if (!state.error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ui::TextWrappedWhole(state.error);
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    bool importPressed = false;
    bool closePressed = false;
    // A sweep needs no other sweep running and, if a listed destination was chosen, a non-empty
    // address. A plain import just needs the previous one to be finished. A valid key and a
    // connected node are required in both cases.
    const bool ready = sweepMode ? !sweeping && (!state.sweepDestChosen || state.sweepDest[0] != 0) : !state.busy;
    TactileButtonPair(tr(sweepMode ? "sweep_button" : "import_key_import"), valid && view.connected && ready, tr("close"),
                      &importPressed, &closePressed);
    if (importPressed) {
        // Both callbacks run before the wipe below, while the local key still holds its text.
        const int height = transparentKey ? 0 : parseRescanHeight(state.height.data(), chain);
        if (sweepMode) {
            view.sweep(key, height);
        } else {
            view.import(key, height);
        }
    }
    WipeString(key);
    close = close || closePressed;
    EndOverlayDialog();
    // Called after the overlay has ended, so whatever the callback resets can no longer affect
    // this frame's drawing.
    if (close || !view.open) view.close();
}

// The state is read-only here: choosing an address, requesting the key, copying it and closing all
// go through callbacks, and the next frame draws whatever the state then holds.
void RenderExportKeyDialog(const ExportKeyView& view) {
    const ExportKeyState& state = view.state;
    const OverlayDialogOptions options = StandardOverlay(tr("export_private_key"), &view.open, 600.0f, "exportkey");
    if (!BeginOverlayDialog(options)) {
        if (!view.open) view.close();
        return;
    }
    const ColorPalette& palette = GetColorPalette();
    const float s = DialogScale();
    WarningRow(tr("key_export_private_warning"));
    ImGui::Spacing();

    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    const std::string preview =
        state.address.empty() ? std::string(tr("select_address")) : util::truncateKeepEnds(state.address, 24, 10);
    if (ImGui::BeginCombo("##exportaddr", preview.c_str())) {
        auto entry = [&view, &state](const AddressInfo& row) {
            if (ImGui::Selectable(util::truncateKeepEnds(row.address, 28, 12).c_str(), row.address == state.address)) {
                view.choose(row.address);
            }
        };
        for (const AddressInfo& row : view.transparentAddresses) entry(row);
        for (const AddressInfo& row : view.shieldedAddresses) entry(row);
        ImGui::EndCombo();
    }
    ImGui::Spacing();

    // A running request comes first, so a key fetched earlier is not shown while another is on its
    // way. An empty key without a failure draws nothing.
    if (state.busy) {
        ImGui::TextColored(colour(palette.primary), "%s%s", tr("key_export_fetching"), AnimatedDots().c_str());
    } else if (state.key[0]) {
        ImGui::TextUnformatted(tr("key_export_private_key"));
        // Wrapped whole: a user writing the key down must see every character of it.
        if (CopyableTextBox("##exportresult", state.key.data(), ImGui::GetContentRegionAvail().x, 60 * s, false)) {
            view.copy();
        }
        // The text box and the button share one callback, so the clipboard is not written here
        // directly, unlike the addresses in the import dialog.
        if (TactileButton(tr("copy"))) view.copy();
    } else if (state.failed) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ui::TextWrappedWhole(tr("key_export_failed"));
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    bool exportPressed = false;
    bool closePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    // Export needs a chosen address and no request in progress, which prevents a second request
    // from starting over the first.
    CenteredButtonPair(tr("export"), !state.address.empty() && !state.busy, tr("close"), &exportPressed, &closePressed);
    // The result area has already been drawn by now, so the effect of the request shows from the
    // next frame on.
    if (exportPressed) view.request();
    EndOverlayDialog();
    if (closePressed || !view.open) view.close();
}

}  // namespace zentara::ui
