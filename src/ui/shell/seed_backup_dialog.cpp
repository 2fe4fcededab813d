// The seed backup dialog: the node's seed phrase, numbered, to copy or to save beside the
// program's settings.
#include "ui/shell/seed_backup_dialog.h"

#include <imgui.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui {

namespace {

const ImVec4 kRed(0.8f, 0.3f, 0.3f, 1.0f);

// ImGui colours are a stack, so the push needs its pop or the text drawn later keeps this colour.
void wrappedIn(const ImVec4& colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

// The words numbered, four to a row, in columns as wide as the widest entry.
void seedGrid(const std::string& phrase, float s) {
    // This is a second copy of the phrase, cut into pieces; each word is wiped in the loop below
    // once its cell holds it.
    std::vector<std::string> words = seedWords(phrase);
    std::vector<std::string> cells;
    cells.reserve(words.size());  // grown, the list would free a copy of the words it held
    float widest = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // After a prefix such as "12. " there is room for 91 bytes of a word; snprintf cuts a
        // longer one and still terminates the text.
        char cell[96];
        std::snprintf(cell, sizeof cell, "%2zu. %s", i + 1, words[i].c_str());
        cells.emplace_back(cell);
        // The stack buffer held the word in plain text, and sodium_memzero is a wipe the compiler
        // may not drop.
        sodium_memzero(cell, sizeof cell);
        ui::WipeString(words[i]);
        widest = std::max(widest, ImGui::CalcTextSize(cells.back().c_str()).x);
    }
    // At s = 1 a widest entry of 90 gives the minimum column of 130, and one of 140 gives 160.
    const float column = std::max(widest + 20 * s, 130 * s);
    const float start = ImGui::GetCursorPosX();
    for (size_t i = 0; i < cells.size(); ++i) {
        // Entry 4 starts a new row, while entry 5 stays on that row at start + column.
        if (i % 4 != 0) ImGui::SameLine(start + column * static_cast<float>(i % 4));
        ImGui::TextUnformatted(cells[i].c_str());
        // The text is already vertices in the draw list, so the cell can be wiped before the frame
        // is rendered.
        ui::WipeString(cells[i]);
    }
}

}  // namespace

SeedBackupChoice RenderSeedBackupDialog(const SeedBackupView& view) {
    SeedBackupChoice choice;
    // The open member is a reference, so its address is the caller's own flag even through the
    // const view.
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr("seed_backup_title"), &view.open, 560.0f, "seedbackup");
    // EndOverlayDialog is paired only with a Begin that returned true; leaving here keeps drawn
    // false.
    if (!ui::BeginOverlayDialog(options)) return choice;
    choice.drawn = true;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    const char* plain = nullptr;
    if (view.locked) {
        plain = tr("seed_backup_locked");
    } else if (view.loading) {
        plain = tr("seed_backup_loading");
    } else if (view.none) {
        plain = tr("seed_backup_none");
    }
    // The phrase is drawn only when no state text was chosen, so a locked wallet hides it even if
    // the view still holds one.
    if (plain || view.phrase.empty()) {
        if (plain) {
            ui::TextWrappedWhole(plain);
        } else if (!view.message.empty()) {
            wrappedIn(kRed, view.message);
        }
        ImGui::Spacing();
        // A wallet without a phrase gets one by moving to a new seed wallet.
        if (!view.locked && !view.loading && view.none) {
            choice.migrate = ui::CenteredButton(tr("seed_migrate_button"), 220 * s, nullptr);
            if (ImGui::IsItemHovered()) ui::ThemedTooltip("%s", tr("tt_seed_migrate"));
        }
        choice.close = ui::CenteredButton(tr("seed_backup_close"), 120 * s, nullptr);
    } else {
        ui::WarningRow(tr("seed_backup_warning"));
        ui::TextWrappedWhole(tr("seed_backup_intro"));
        ImGui::Spacing();
        seedGrid(view.phrase, s);
        ImGui::Spacing();
        if (!view.message.empty()) wrappedIn(ImGui::ColorConvertU32ToFloat4(palette.success), view.message);
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // The sum repeats the three button widths below and must change with them. At s = 1 and a
        // spacing of 8 the row is 406 wide, so 520 of free width moves it right by 57.
        const float row = (120 + 150 + 120) * s + 2 * spacing;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - row) / 2));
        choice.copy = ui::TactileButton(tr("seed_backup_copy"), ImVec2(120 * s, 0));
        ImGui::SameLine();
        choice.save = ui::TactileButton(tr("seed_backup_save"), ImVec2(150 * s, 0));
        ImGui::SameLine();
        choice.close = ui::TactileButton(tr("seed_backup_close"), ImVec2(120 * s, 0));
    }
    ui::EndOverlayDialog();
    return choice;
}

}  // namespace zentara::ui
