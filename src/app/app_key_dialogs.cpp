// The App's key import and export dialogs. Every key they hold lives in a fixed buffer of the
// App and is wiped when the dialog closes or a result replaces it.
#include <imgui.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/secret_dialog_rules.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/format/text_format.h"
#include "address/key_kinds.h"

namespace zentara {

namespace {

const ImVec4 kAmber(0.8f, 0.6f, 0.0f, 1.0f);
const ImVec4 kRed(0.8f, 0.3f, 0.3f, 1.0f);

template <size_t N>
void wipeBuffer(std::array<char, N>& buffer) {
    sodium_memzero(buffer.data(), buffer.size());
}

ImVec4 colour(ui::PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

std::string withThousands(int value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string shortened(const std::string& address, int head, int tail) {
    return util::truncateKeepEnds(address, head, tail);
}

}  // namespace

void App::openImportKeyDialog(bool viewingKey) {
    import_viewing_key_ = viewingKey;
    show_import_key_ = true;
}

void App::openExportKeyDialog(const std::string& address) {
    closeExportKeyDialog();
    export_address_ = address;
    show_export_key_ = true;
}

void App::resetSweep() {
    sweep_enabled_ = false;
    sweep_dest_chosen_ = false;
    wipeBuffer(sweep_dest_buf_);
    sweep_status_.clear();
    sweep_txid_.clear();
    sweep_to_.clear();
}

// A running sweep goes on and shows its progress at the next opening.
void App::closeImportKeyDialog() {
    show_import_key_ = false;
    import_was_open_ = false;
    wipeBuffer(import_key_buf_);
    wipeBuffer(import_height_buf_);
    import_error_.clear();
    import_address_.clear();
    import_ok_ = false;
    import_key_revealed_ = false;
    if (sweep_state_ != 1) {
        resetSweep();
        sweep_state_ = 0;
    }
}

void App::closeExportKeyDialog() {
    show_export_key_ = false;
    wipeBuffer(export_key_buf_);
    export_address_.clear();
    export_busy_ = false;
    export_failed_ = false;
    ++export_request_tag_;
}

void App::chooseExportAddress(const std::string& address) {
    if (address == export_address_) return;
    export_address_ = address;
    wipeBuffer(export_key_buf_);
    export_failed_ = false;
    export_busy_ = false;
    ++export_request_tag_;  // a key still on its way belongs to the former address
}

// Each answer carries the tag of its request: one for another opening or another address is
// wiped unseen.
void App::requestKeyExport() {
    export_busy_ = true;
    export_failed_ = false;
    wipeBuffer(export_key_buf_);
    const uint64_t tag = ++export_request_tag_;
    exportPrivateKey(export_address_, [this, tag](const std::string& key) {
        if (tag != export_request_tag_ || !show_export_key_) return;
        export_busy_ = false;
        if (key.empty()) {
            export_failed_ = true;
            return;
        }
        ui::CopyToBuffer(export_key_buf_, key);
    });
}

void App::renderImportKeyDialog() {
    if (!show_import_key_) {
        if (import_was_open_) closeImportKeyDialog();
        return;
    }
    const bool viewing = import_viewing_key_;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(
        tr(viewing ? "import_viewkey_title" : "import_key_title"), &show_import_key_, viewing ? 760.0f : 640.0f, "importkey");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_import_key_) closeImportKeyDialog();
        return;
    }
    if (!import_was_open_) {
        import_was_open_ = true;
        import_ok_ = false;
        import_error_.clear();
        import_address_.clear();
        import_key_revealed_ = false;
        wipeBuffer(import_height_buf_);
        if (sweep_state_ == 0) resetSweep();
    }
    const bool sweepMode = sweep_enabled_ && !viewing;
    const bool sweeping = sweep_state_ == 1;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    bool close = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);

    ui::WarningRow(tr(viewing ? "import_viewkey_note" : "import_key_warn"));
    if (!state_.connected) ImGui::TextColored(colour(palette.onSurfaceMedium), "%s", tr("import_key_need_node"));
    ImGui::Spacing();

    // The key field, masked unless revealed, and the eye that toggles it.
    const float square = ImGui::GetFrameHeight();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - square - ImGui::GetStyle().ItemSpacing.x);
    ImGui::InputText("##importkey", import_key_buf_.data(), import_key_buf_.size(),
                     import_key_revealed_ ? 0 : ImGuiInputTextFlags_Password);
    const ImVec2 fieldMin = ImGui::GetItemRectMin();
    const ImVec2 fieldMax = ImGui::GetItemRectMax();
    ImGui::SameLine();
    // The eye, or the crossed eye while the key shows.
    const std::string eye = ui::GlyphText(import_key_revealed_ ? 0xE8F5 : 0xE8F4) + "##revealkey";
    if (ui::TactileButton(eye.c_str(), ImVec2(square, square), ui::Typography::instance().iconFont(0))) {
        import_key_revealed_ = !import_key_revealed_;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("import_key_reveal_tip"));
    const float buttonWidth = 104 * ui::DialogScale();
    const float pair = 2 * buttonWidth + ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - pair) / 2));
    const bool pastePressed = ui::TactileButton(tr("paste"), ImVec2(buttonWidth, 0));
    const bool pasteHovered = ImGui::IsItemHovered();
    ImGui::SameLine();
    const bool clearPressed = ui::TactileButton(tr("clear"), ImVec2(buttonWidth, 0));
    if (pasteHovered && import_key_buf_[0] == 0) {
        // What a paste would bring, faint inside the empty field, coloured by its kind.
        const char* clip = ImGui::GetClipboardText();
        std::string preview = address::trimKeyText(clip ? clip : "");
        if (!preview.empty()) {
            const bool expected = viewing ? address::isViewingKey(preview) : address::isValidPrivateKey(preview);
            const bool other = viewing ? address::isValidPrivateKey(preview) : address::isViewingKey(preview);
            ImVec4 tint = expected ? colour(palette.success) : other ? kAmber : colour(palette.error);
            tint.w *= 0.6f;
            std::string shown = import_key_revealed_ ? preview : std::string(std::min<size_t>(preview.size(), 56), '*');
            if (shown.size() > 48) shown.resize(48);
            const float padding = ImGui::GetStyle().FramePadding.x;
            const float y = fieldMin.y + (fieldMax.y - fieldMin.y - ImGui::GetFontSize()) / 2;
            ImGui::GetWindowDrawList()->AddText(ImVec2(fieldMin.x + padding, y), ImGui::ColorConvertFloat4ToU32(tint),
                                                shown.c_str());
            ui::WipeString(shown);
        }
        ui::WipeString(preview);
    }
    if (pastePressed) {
        const char* clip = ImGui::GetClipboardText();
        std::string pasted = address::trimKeyText(clip ? clip : "");
        ui::CopyToBuffer(import_key_buf_, pasted);
        ui::WipeString(pasted);
    }
    if (clearPressed) wipeBuffer(import_key_buf_);

    // What the typed text is.
    std::string key = address::trimKeyText(import_key_buf_.data());
    const bool valid = viewing ? address::isViewingKey(key) : address::isValidPrivateKey(key);
    const bool otherKind = viewing ? address::isValidPrivateKey(key) : address::isViewingKey(key);
    const bool transparentKey = !viewing && valid && !address::isShieldedSpendingKey(key);
    if (!key.empty()) {
        if (valid) {
            const char* kind = viewing ? "import_key_type_zview"
                                       : (address::isShieldedSpendingKey(key) ? "import_key_type_zspend" : "import_key_type_tkey");
            ImGui::TextColored(colour(palette.success), "%s", tr(kind));
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, kAmber);
            ImGui::TextWrapped("%s", tr(otherKind ? (viewing ? "import_viewkey_wrong_type" : "import_key_wrong_type")
                                                  : "import_key_type_unknown"));
            ImGui::PopStyleColor();
        }
    }
    ImGui::Spacing();

    if (!viewing) {
        ImGui::BeginDisabled(sweeping);
        ImGui::Checkbox(tr("sweep_toggle"), &sweep_enabled_);
        ImGui::EndDisabled();
        if (sweep_enabled_) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour(palette.onSurfaceDisabled));
            ImGui::TextWrapped("%s", tr("sweep_caveat"));
            ImGui::PopStyleColor();
            ImGui::TextUnformatted(tr("sweep_dest_label"));
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
            const std::string chosen = sweep_dest_chosen_ ? shortened(sweep_dest_buf_.data(), 18, 8) : tr("sweep_dest_new");
            if (ImGui::BeginCombo("##sweepdest", chosen.c_str())) {
                if (ImGui::Selectable(tr("sweep_dest_new"), !sweep_dest_chosen_)) {
                    sweep_dest_chosen_ = false;
                    wipeBuffer(sweep_dest_buf_);
                }
                if (!state_.shieldedAddresses.empty() || !state_.transparentAddresses.empty()) ImGui::Separator();
                auto entry = [this](const AddressInfo& row) {
                    if (ImGui::Selectable(shortened(row.address, 22, 10).c_str(),
                                          sweep_dest_chosen_ && row.address == sweep_dest_buf_.data())) {
                        ui::CopyToBuffer(sweep_dest_buf_, row.address);
                        sweep_dest_chosen_ = true;
                    }
                };
                for (const AddressInfo& row : state_.shieldedAddresses) entry(row);
                for (const AddressInfo& row : state_.transparentAddresses) entry(row);
                ImGui::EndCombo();
            }
        }
        ImGui::Spacing();
    }

    // The rescan start height; transparent keys always rescan from the start.
    const float s = ui::DialogScale();
    ui::GlassCard card;
    ui::GlassPanelSpec look;
    look.rounding = 6 * s;
    const float inset = 10 * s;  // the card indents its content on the left; the right keeps the same margin
    ui::BeginGlassCard(card, look, 8 * s, inset, 8 * s);
    const int chain = state_.blocks;
    ImGui::TextUnformatted(tr("import_scan_label"));
    if (chain > 0) {
        ImGui::SameLine();
        const std::string tip = std::string(tr("import_scan_tip")) + " " + withThousands(chain);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - inset) -
                                                                        ImGui::CalcTextSize(tip.c_str()).x));
        ImGui::TextUnformatted(tip.c_str());
    }
    if (transparentKey) wipeBuffer(import_height_buf_);
    ImGui::BeginDisabled(transparentKey);
    ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - inset));
    ImGui::InputText("##importscanheight", import_height_buf_.data(), import_height_buf_.size(),
                     ImGuiInputTextFlags_CharsDecimal);
    if (chain > 0) {
        const int height = ui::parseRescanHeight(import_height_buf_.data(), chain);
        float percent = 100.0f * static_cast<float>(height) / static_cast<float>(chain);
        ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - inset));
        if (ImGui::SliderFloat("##scanbar", &percent, 0.0f, 100.0f, "%.0f%%")) {
            const double fraction = std::clamp(percent / 100.0, 0.0, 1.0);
            const int picked = static_cast<int>(std::lround(fraction * chain));
            ui::CopyToBuffer(import_height_buf_, std::to_string(picked));
        }
        if (ImGui::IsItemHovered() && !transparentKey) {
            ImGui::SetTooltip("%s / %s (%.0f%%)", withThousands(height).c_str(), withThousands(chain).c_str(),
                              100.0 * height / chain);
        }
    }
    ImGui::EndDisabled();
    if (transparentKey) ImGui::TextWrapped("%s", tr("import_scan_transparent"));
    ui::EndGlassCard(card);
    ImGui::Spacing();

    // Progress or the last result.
    if (sweepMode && sweep_state_ == 1) {
        ImGui::TextColored(colour(palette.primary), "%s%s", sweep_status_.c_str(), ui::AnimatedDots().c_str());
    } else if (sweepMode && sweep_state_ == 2) {
        wipeBuffer(import_key_buf_);
        ImGui::TextColored(colour(palette.success), "%s", tr("sweep_done"));
        ImGui::TextUnformatted(tr("sweep_to"));
        if (ui::CopyableTextBox("##sweepto", sweep_to_, ImGui::GetContentRegionAvail().x, 0, false)) {
            ImGui::SetClipboardText(sweep_to_.c_str());
        }
        ImGui::TextUnformatted(tr("sweep_tx"));
        if (ui::CopyableTextBox("##sweeptx", sweep_txid_, ImGui::GetContentRegionAvail().x, 0, false)) {
            ImGui::SetClipboardText(sweep_txid_.c_str());
        }
    } else if (sweepMode && sweep_state_ == 3) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", sweep_status_.c_str());
        ImGui::PopStyleColor();
    } else if (import_busy_) {
        ImGui::TextColored(colour(palette.primary), "%s%s", tr("import_key_rescanning"), ui::AnimatedDots().c_str());
    } else if (import_ok_) {
        ImGui::TextColored(colour(palette.success), "%s", tr("import_key_done"));
        if (!import_address_.empty()) {
            ImGui::TextUnformatted(tr("import_key_address"));
            if (ui::CopyableTextBox("##importedaddr", import_address_, ImGui::GetContentRegionAvail().x, 0, false)) {
                ImGui::SetClipboardText(import_address_.c_str());
            }
        }
    } else if (!import_error_.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", import_error_.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    bool importPressed = false;
    bool closePressed = false;
    const bool ready = sweepMode ? !sweeping && (!sweep_dest_chosen_ || sweep_dest_buf_[0] != 0) : !import_busy_;
    ui::TactileButtonPair(tr(sweepMode ? "sweep_button" : "import_key_import"), valid && state_.connected && ready,
                          tr("close"), &importPressed, &closePressed);
    if (importPressed && sweepMode) {
        const int height = transparentKey ? 0 : ui::parseRescanHeight(import_height_buf_.data(), chain);
        sweepPrivateKey(key, height, sweep_dest_chosen_ ? 1 : 0, sweep_dest_chosen_ ? sweep_dest_buf_.data() : "");
    } else if (importPressed) {
        const int height = transparentKey ? 0 : ui::parseRescanHeight(import_height_buf_.data(), chain);
        import_busy_ = true;
        import_ok_ = false;
        import_error_.clear();
        import_address_.clear();
        importPrivateKey(key, height, [this](bool ok, const std::string& error, const std::string& address) {
            import_busy_ = false;
            import_ok_ = ok;
            if (ok) {
                import_address_ = address;
                import_error_.clear();
                wipeBuffer(import_key_buf_);
            } else {
                import_error_ = error;
            }
        });
    }
    ui::WipeString(key);
    close = close || closePressed;
    ui::EndOverlayDialog();
    if (close || !show_import_key_) closeImportKeyDialog();
}

void App::renderExportKeyDialog() {
    if (!show_export_key_) {
        if (export_key_buf_[0] || !export_address_.empty() || export_busy_ || export_failed_) closeExportKeyDialog();
        return;
    }
    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("export_private_key"), &show_export_key_, 600.0f, "exportkey");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_export_key_) closeExportKeyDialog();
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    ui::WarningRow(tr("key_export_private_warning"));
    ImGui::Spacing();

    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    const std::string preview = export_address_.empty() ? std::string(tr("select_address")) : shortened(export_address_, 24, 10);
    if (ImGui::BeginCombo("##exportaddr", preview.c_str())) {
        auto entry = [this](const AddressInfo& row) {
            if (ImGui::Selectable(shortened(row.address, 28, 12).c_str(), row.address == export_address_)) {
                chooseExportAddress(row.address);
            }
        };
        for (const AddressInfo& row : state_.transparentAddresses) entry(row);
        for (const AddressInfo& row : state_.shieldedAddresses) entry(row);
        ImGui::EndCombo();
    }
    ImGui::Spacing();

    if (export_busy_) {
        ImGui::TextColored(colour(palette.primary), "%s%s", tr("key_export_fetching"), ui::AnimatedDots().c_str());
    } else if (export_key_buf_[0]) {
        ImGui::TextUnformatted(tr("key_export_private_key"));
        // Wrapped whole: a user writing the key down must see every character of it.
        if (ui::CopyableTextBox("##exportresult", export_key_buf_.data(), ImGui::GetContentRegionAvail().x, 60 * s,
                                false)) {
            copyExportedKey();
        }
        if (ui::TactileButton(tr("copy"))) copyExportedKey();
    } else if (export_failed_) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", tr("key_export_failed"));
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    bool exportPressed = false;
    bool closePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ui::CenteredButtonPair(tr("export"), !export_address_.empty() && !export_busy_, tr("close"), &exportPressed,
                           &closePressed);
    if (exportPressed) requestKeyExport();
    ui::EndOverlayDialog();
    if (closePressed || !show_export_key_) closeExportKeyDialog();
}

}  // namespace zentara
