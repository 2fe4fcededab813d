// The seed backup dialog: the node's seed phrase, numbered, to copy or to save beside the
// program's settings.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "app/secret_dialog_rules.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "util/paths.h"

namespace zentara {

namespace {

const ImVec4 kRed(0.8f, 0.3f, 0.3f, 1.0f);

void wrappedIn(const ImVec4& colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// The words numbered, four to a row, in columns as wide as the widest entry.
void seedGrid(const std::string& phrase, float s) {
    std::vector<std::string> words = seedWords(phrase);
    std::vector<std::string> cells;
    float widest = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        char cell[96];
        std::snprintf(cell, sizeof cell, "%2zu. %s", i + 1, words[i].c_str());
        cells.emplace_back(cell);
        ui::WipeString(words[i]);
        widest = std::max(widest, ImGui::CalcTextSize(cells.back().c_str()).x);
    }
    const float column = std::max(widest + 20 * s, 130 * s);
    const float start = ImGui::GetCursorPosX();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i % 4 != 0) ImGui::SameLine(start + column * static_cast<float>(i % 4));
        ImGui::TextUnformatted(cells[i].c_str());
        ui::WipeString(cells[i]);
    }
}

}  // namespace

void App::openSeedBackupDialog() { show_seed_backup_ = true; }

void App::resetSeedBackup() {
    ui::WipeString(seed_phrase_);
    seed_message_.clear();
    seed_requested_ = false;
    seed_loading_ = false;
    seed_none_ = false;
    show_seed_backup_ = false;
    ++seed_request_tag_;
}

void App::saveSeedBackup() {
    if (seed_phrase_.empty()) return;
    const std::string path = util::getConfigDir() + "/zentara-seed-backup.txt";
    std::string text = seed_phrase_ + "\n";
    const SecretFileResult result = writeSecretBackupFile(path, text, std::time(nullptr));
    ui::WipeString(text);
    seed_message_ = std::string(tr(result.ok ? "seed_backup_saved" : "seed_backup_save_failed")) + path;
    // The phrase that was in the file (another wallet's, perhaps) now lives beside it.
    if (!result.keptAside.empty()) seed_message_ += std::string("\n") + tr("seed_backup_saved") + result.keptAside;
}

// A locked wallet is asked nothing; unlocking it while the dialog is open sends the request.
void App::requestSeedPhraseWhenDue() {
    if (!show_seed_backup_ || seed_requested_ || (state_.encrypted && state_.locked) || sweep_.active()) return;
    seed_message_.clear();
    seed_requested_ = true;
    seed_loading_ = true;
    seed_none_ = false;
    // An answer for an earlier opening is dropped; the operation wipes it.
    const uint64_t tag = ++seed_request_tag_;
    exportSeedPhrase([this, tag](bool ok, bool notMnemonic, const std::string& phrase, const std::string& error) {
        if (tag != seed_request_tag_ || !show_seed_backup_) return;
        seed_loading_ = false;
        if (ok) {
            seed_phrase_ = phrase;
        } else if (notMnemonic) {
            seed_none_ = true;
        } else {
            seed_message_ = error.empty() ? std::string(tr("seed_backup_load_failed")) : error;
        }
    });
}

void App::renderSeedBackupDialog() {
    if (!show_seed_backup_) return;
    const bool locked = state_.encrypted && state_.locked;
    requestSeedPhraseWhenDue();

    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("seed_backup_title"), &show_seed_backup_, 560.0f, "seedbackup");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_seed_backup_) resetSeedBackup();
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    bool close = false;
    bool migrate = false;
    const char* plain = nullptr;
    if (locked) {
        plain = tr("seed_backup_locked");
    } else if (seed_loading_) {
        plain = tr("seed_backup_loading");
    } else if (seed_none_) {
        plain = tr("seed_backup_none");
    }
    if (plain || seed_phrase_.empty()) {
        if (plain) {
            ImGui::TextWrapped("%s", plain);
        } else if (!seed_message_.empty()) {
            wrappedIn(kRed, seed_message_);
        }
        ImGui::Spacing();
        // A wallet without a phrase gets one by moving to a new seed wallet.
        if (!locked && !seed_loading_ && seed_none_) {
            migrate = ui::CenteredButton(tr("seed_migrate_button"), 220 * s, nullptr);
            if (ImGui::IsItemHovered()) ui::ThemedTooltip("%s", tr("tt_seed_migrate"));
        }
        close = ui::CenteredButton(tr("seed_backup_close"), 120 * s, nullptr);
    } else {
        ui::WarningRow(tr("seed_backup_warning"));
        ImGui::TextWrapped("%s", tr("seed_backup_intro"));
        ImGui::Spacing();
        seedGrid(seed_phrase_, s);
        ImGui::Spacing();
        if (!seed_message_.empty()) wrappedIn(ImGui::ColorConvertU32ToFloat4(palette.success), seed_message_);
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        const float row = (120 + 150 + 120) * s + 2 * spacing;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - row) / 2));
        if (ui::TactileButton(tr("seed_backup_copy"), ImVec2(120 * s, 0))) copyToClipboardWithAutoClear(seed_phrase_);
        ImGui::SameLine();
        if (ui::TactileButton(tr("seed_backup_save"), ImVec2(150 * s, 0))) saveSeedBackup();
        ImGui::SameLine();
        close = ui::TactileButton(tr("seed_backup_close"), ImVec2(120 * s, 0));
    }
    ui::EndOverlayDialog();
    if (close || migrate || !show_seed_backup_) resetSeedBackup();
    if (migrate) openSeedMigration();
}

}  // namespace zentara
