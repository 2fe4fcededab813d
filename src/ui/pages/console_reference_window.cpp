/*
 * Draws the console's command reference as an overlay dialog: a search field, a list of commands
 * and a detail pane that turns parameter inputs into a command line. renderReferenceWindow decides
 * whether there is anything to draw and hands over to renderCommandReference, which ranks the
 * reference against the query, settles the selection and passes it to renderCommandDetail. The
 * result leaves through insertCommand or requestCommand. The methods share the selection, the
 * pending confirmation and param_values_, which may hold secrets and is therefore wiped when the
 * command changes or the window closes.
 */
#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include <sodium.h>

#include "i18n/text_format.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/console_colors.h"
#include "ui/pages/console_input.h"
#include "ui/pages/console_reference.h"
#include "ui/pages/console_tab.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

using balance::Alpha;
using balance::Scale;
using balance::Token;

namespace {

// Falls back to the caption font when the monospace slot is empty, because callers read FontSize
// from the result.
ImFont* monoFont() {
    ImFont* font = Typography::instance().fonts[FontSlot::Mono];
    return font ? font : Typography::instance().font(TypeStyle::Caption);
}

// Pushes exactly one style colour, so each call needs one PopStyleColor of its own or a count that
// includes it.
void pushColor(PackedColor color) { ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(color)); }

}  // namespace

// sodium_memzero is used because a plain memset may be dropped as a dead write. The sizeof covers
// all the inputs only while param_values_ is an array member, not a pointer.
void ConsoleTab::wipeParamValues() { sodium_memzero(param_values_, sizeof param_values_); }

// reference_was_open_ trails reference_open_ by a frame. The difference between the two marks the
// first frame after opening and the first after closing.
void ConsoleTab::renderReferenceWindow(ConsoleCommandExecutor* executor) {
    if (!reference_open_) {
        // The dialog holds a pointer to reference_open_ and can clear it itself, so closing is
        // also noticed here and the typed values go even if the drawing code did not wipe them.
        if (reference_was_open_) wipeParamValues();
        reference_was_open_ = false;
        return;
    }
    // Without a back end, or with one that has no reference, the window closes for good instead of
    // reappearing by itself once a reference is available.
    if (!executor || !executor->commandReference()) {
        reference_open_ = false;
        reference_was_open_ = false;
        wipeParamValues();
        return;
    }
    renderCommandReference(*executor);
}

void ConsoleTab::renderCommandReference(ConsoleCommandExecutor& executor) {
    const std::vector<ConsoleCommandCategory>& reference = *executor.commandReference();
    const float S = Scale();
    const ImVec2 viewport = ImGui::GetMainViewport()->Size;
    OverlayDialogOptions options;
    options.title = tr(executor.isFullNode() ? "console_rpc_reference" : "console_backend_reference");
    options.open = &reference_open_;
    options.kind = 1;
    // Both sizes are divided by the scale: with a viewport 1280 pixels wide and S = 2, the width
    // is (1280 - 32) / 2 = 624, under the cap of 960.
    options.width = std::min(960.0f, (viewport.x - 32) / S);
    options.height = 0.74f * viewport.y / S;
    options.idSuffix = "cmdref";
    // Escape first takes back a pending confirmation, below.
    options.escapeCloses = false;
    // Returning here leaves reference_was_open_ as it was, so the first-frame setup waits for a
    // frame in which the dialog is drawn.
    if (!BeginOverlayDialog(options)) return;

    auto closeWindow = [this](bool clearSearch) {
        confirm_pending_ = nullptr;
        reference_open_ = false;
        if (clearSearch) reference_search_[0] = '\0';
    };
    // The first press only withdraws a pending confirmation; the next closes the window. Unlike
    // closeWindow(true), this way out keeps the search text for the next opening.
    if (ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, true)) {
        if (confirm_pending_) confirm_pending_ = nullptr;
        else reference_open_ = false;
    }
    const bool firstFrame = !reference_was_open_;
    reference_was_open_ = true;
    if (firstFrame) {
        // Focus goes to the next widget submitted, so this has to come before the search field.
        ImGui::SetKeyboardFocusHere();
        // With no owner, the detail pane wipes the inputs before it shows its first command, even
        // if that is the one shown last time.
        param_owner_ = nullptr;
    }
    const float xs = Token('x') * LayoutScale();
    const float sm = Token('s') * LayoutScale();
    const float md = Token('m') * LayoutScale();
    const float lg = Token('l') * LayoutScale();

    ImGui::SetNextItemWidth(-1);
    const bool enter = ImGui::InputTextWithHint("##CmdSearch", tr("console_ref_search_hint"), reference_search_,
                                                sizeof reference_search_, ImGuiInputTextFlags_EnterReturnsTrue);
    // These queries refer to the last submitted item and must directly follow the input. Enter
    // deactivates the field, hence the extra test.
    const bool edited = ImGui::IsItemEdited();
    const bool searchActive = ImGui::IsItemActive() || enter;
    ImGui::Dummy(ImVec2(0, xs));

    const std::string query = reference_search_;
    const std::vector<CommandSearchHit> hits = RankConsoleCommands(reference, query);
    // Finds the place of a category and command pair in the ranked hits, or -1 when the query has
    // filtered it out.
    auto indexOf = [&](int category, int command) {
        for (std::size_t i = 0; i < hits.size(); ++i)
            if (hits[i].category == category && hits[i].command == command) return static_cast<int>(i);
        return -1;
    };
    const bool down = ImGui::IsKeyPressed(SDL_SCANCODE_DOWN, true);
    const bool up = ImGui::IsKeyPressed(SDL_SCANCODE_UP, true);
    // The selection is stored as a pair but moved as a position in hits. Editing the query jumps
    // to the best hit; the arrows stop at both ends, so Down at position 4 of 5 hits stays at 4.
    // While a confirmation is pending the arrows do nothing.
    int at = indexOf(reference_category_, reference_command_);
    if (at >= 0) {
        if (edited) at = 0;
        else if (searchActive && !confirm_pending_) {
            if (down && at + 1 < static_cast<int>(hits.size())) ++at;
            else if (up && at > 0) --at;
        }
    } else if (hits.empty()) {
        at = -1;
    } else {
        // The old selection is gone from the hits, so the first one takes over; Down in the same
        // frame counts as a step from there.
        at = 0;
        if (!confirm_pending_ && searchActive && down && hits.size() > 1) at = 1;
    }
    reference_category_ = at >= 0 ? hits[static_cast<std::size_t>(at)].category : -1;
    reference_command_ = at >= 0 ? hits[static_cast<std::size_t>(at)].command : -1;

    const ConsoleCommandInfo* selected = nullptr;
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    if (reference_category_ >= 0 && static_cast<std::size_t>(reference_category_) < reference.size() &&
        reference_command_ >= 0 &&
        static_cast<std::size_t>(reference_command_) < reference[static_cast<std::size_t>(reference_category_)].count)
        selected = &reference[static_cast<std::size_t>(reference_category_)].commands[reference_command_];
    if (enter && !confirm_pending_ && selected) {
        insertCommand(ConsoleCommandTemplate(*selected));
        closeWindow(true);
    }

    const ColorPalette& palette = GetColorPalette();
    const bool light = IsSurfaceLightForConsole();
    const PackedColor nameColor = light ? EnsureContrastOnWhite(IM_COL32(100, 180, 255, 255), 4.5f)
                                        : static_cast<PackedColor>(IM_COL32(100, 180, 255, 255));
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Leaves room below for the gap and the close button: 600 available, a 30 high button row and
    // a gap of 4 give 566.
    const float panelHeight = std::max(120.0f, avail.y - ImGui::GetFrameHeightWithSpacing() - xs);
    // About a third of the width, held between 280 and 380 scaled units: at S = 1, 1000 gives 340,
    // 700 gives 280 and 1200 gives 380.
    const float masterWidth = std::min(380 * S, std::max(280 * S, 0.34f * avail.x));
    const float detailWidth = avail.x - masterWidth - lg;
    const GlassPanelSpec look{14 * S, 30, 30, 1.0f};

    // Master list.
    ImVec2 p = ImGui::GetCursorScreenPos();
    // The panel goes into the parent's draw list, which lies beneath the child, and the child has
    // no background of its own to cover it. Without a border, a child ignores WindowPadding unless
    // AlwaysUseWindowPadding is set.
    DrawGlassPanel(ImGui::GetWindowDrawList(), p, ImVec2(p.x + masterWidth, p.y + panelHeight), look);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(md, sm));
    ImGui::BeginChild("##cmdMaster", ImVec2(masterWidth, panelHeight), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoBackground);
    ImFont* mono = monoFont();
    const float rowHeight = std::max(6 * S + mono->FontSize, 20 * S);
    auto row = [&](int c, int k) {
        const ConsoleCommandInfo& info = reference[static_cast<std::size_t>(c)].commands[k];
        // All rows share one label, so the id tells them apart: category 3, command 7 becomes
        // 3007. This stays unique while a category has at most 1000 commands.
        ImGui::PushID(c * 1000 + k);
        const bool isSelected = c == reference_category_ && k == reference_command_;
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        // Hides the Selectable's own highlight; the rounded one is drawn below.
        ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, IM_COL32(0, 0, 0, 0));
        // The pointer for the detail pane was resolved before the list, so a click shows its
        // command there on the next frame.
        if (ImGui::Selectable("##cmdrow", isSelected, ImGuiSelectableFlags_AllowDoubleClick, ImVec2(w, rowHeight))) {
            reference_category_ = c;
            reference_command_ = k;
        }
        ImGui::PopStyleColor(3);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 max(min.x + w, min.y + rowHeight);
        if (ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                insertCommand(ConsoleCommandTemplate(info));
                // Only flags change here. The rest of the frame still runs, so every Begin and
                // Push meets its End and Pop.
                closeWindow(true);
            }
            draw->AddRectFilled(ImVec2(min.x, min.y + S), ImVec2(max.x, max.y - S),
                                isSelected ? Alpha(palette.primary, 0x34) : Alpha(palette.onSurface, 0x10), 6 * S);
        } else if (isSelected) {
            draw->AddRectFilled(ImVec2(min.x, min.y + S), ImVec2(max.x, max.y - S), Alpha(palette.primary, 0x34), 6 * S);
        }
        float x = min.x + sm;
        const float cy = (min.y + max.y) / 2;
        // Commands that ask for confirmation get a dot, which moves the name right by the dot's
        // width and a gap.
        if (info.confirm) {
            draw->AddCircleFilled(ImVec2(x + 3 * S, cy), 3 * S, palette.warning);
            x += 6 * S + xs;
        }
        draw->AddText(mono, mono->FontSize, ImVec2(x, cy - mono->FontSize / 2), isSelected ? palette.onSurface : nameColor,
                      info.name);
        ImGui::PopID();
    };
    // A query gives a flat list, best hit first; without one the commands stay grouped under their
    // categories.
    if (hits.empty()) {
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("console_ref_no_match"));
    } else if (!query.empty()) {
        for (const CommandSearchHit& hit : hits) row(hit.category, hit.command);
    } else {
        for (std::size_t c = 0; c < reference.size(); ++c) {
            ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 0, 0, 0));
            ImGui::PushStyleColor(ImGuiCol_HeaderHovered, Alpha(palette.onSurface, 0x0E));
            ImGui::PushStyleColor(ImGuiCol_HeaderActive, Alpha(palette.onSurface, 0x14));
            pushColor(palette.primary);
            const bool open = ImGui::CollapsingHeader(ConsoleCategoryLabel(reference[c].name), ImGuiTreeNodeFlags_DefaultOpen);
            // Covers the three header colours and the text colour, and comes before the rows so
            // that they do not inherit them.
            ImGui::PopStyleColor(4);
            if (open)
                for (std::size_t k = 0; k < reference[c].count; ++k) row(static_cast<int>(c), static_cast<int>(k));
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();

    // Detail pane.
    ImGui::SameLine(0, lg);
    p = ImGui::GetCursorScreenPos();
    DrawGlassPanel(ImGui::GetWindowDrawList(), p, ImVec2(p.x + detailWidth, p.y + panelHeight), look);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(lg, md));
    ImGui::BeginChild("##cmdDetail", ImVec2(detailWidth, panelHeight), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoBackground);
    // Enter, Escape or a double click may have closed the window earlier in this frame; its
    // buttons must not act after that.
    if (selected && reference_open_) {
        renderCommandDetail(*selected, ConsoleCategoryLabel(reference[static_cast<std::size_t>(reference_category_)].name),
                            executor.isFullNode());
    } else {
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 0.4f * ImGui::GetContentRegionAvail().y);
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("console_ref_select_hint"));
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();

    ImGui::Dummy(ImVec2(0, xs));
    if (TactileButton(tr("console_close"), ImVec2(-1, 0))) closeWindow(true);
    EndOverlayDialog();
    // Wipes in the closing frame itself, whichever control closed the window, including the detail
    // pane's buttons.
    if (!reference_open_) wipeParamValues();
}

void ConsoleTab::renderCommandDetail(const ConsoleCommandInfo& command, const char* categoryLabel, bool fullNode) {
    const ColorPalette& palette = GetColorPalette();
    const float S = Scale();
    const float xs = Token('x') * LayoutScale();
    const float sm = Token('s') * LayoutScale();
    const float md = Token('m') * LayoutScale();
    const bool light = IsSurfaceLightForConsole();
    const PackedColor green = light ? EnsureContrastOnWhite(IM_COL32(150, 200, 150, 255), 4.5f)
                                    : static_cast<PackedColor>(IM_COL32(150, 200, 150, 255));
    ImFont* mono = monoFont();
    ImFont* icons = Typography::instance().iconFont(0);

    Typography::instance().textColored(TypeStyle::Subtitle1, palette.primary, command.name);
    Typography::instance().textColored(TypeStyle::Body2, palette.onSurfaceDisabled, categoryLabel);
    if (command.confirm) {
        ImGui::SameLine(0, md);
        pushColor(palette.warning);
        if (icons) ImGui::PushFont(icons);
        ImGui::TextUnformatted("\xEE\x80\x82");
        if (icons) ImGui::PopFont();
        ImGui::SameLine(0, xs);
        ImGui::TextUnformatted(tr("console_ref_destructive"));
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(0, sm));
    pushColor(palette.onSurface);
    ui::TextWrappedWhole(ConsoleCommandDescription(command));
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, md));

    // Values typed for one command must not turn up in another. Commands are compared by address,
    // which relies on the reference staying in place between frames.
    if (&command != param_owner_) {
        wipeParamValues();
        param_owner_ = &command;
    }
    const std::vector<ConsoleCommandParam> params = ParseConsoleParams(command.params);
    Typography::instance().textColored(TypeStyle::Body2, palette.onSurfaceMedium, tr("console_ref_parameters"));
    if (params.empty()) {
        Typography::instance().textColored(TypeStyle::Body2, palette.onSurfaceDisabled, tr("console_ref_no_params"));
    } else {
        ImGui::Indent(sm);
        const float left = ImGui::GetWindowPos().x + 110 * S;
        // Parameters beyond kConsoleParamInputs get no input row.
        for (std::size_t i = 0; i < std::min<std::size_t>(params.size(), kConsoleParamInputs); ++i) {
            const ConsoleCommandParam& param = params[i];
            ImGui::PushFont(mono);
            ImGui::AlignTextToFramePadding();
            pushColor(param.optional ? palette.onSurfaceMedium : palette.onSurface);
            ImGui::TextUnformatted(param.name.c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            // SameLine takes an offset from the window's edge, so the inputs line up 110 scaled
            // units in, regardless of the indent or the name's length.
            ImGui::SameLine(left - ImGui::GetWindowPos().x);
            std::string hint = fullNode ? param.type : std::string(tr("console_ref_value"));
            if (param.optional) hint += std::string(" \xC2\xB7 ") + tr("console_ref_optional");
            ImGui::PushID(static_cast<int>(i));
            ImGui::SetNextItemWidth(-1);
            // A parameter may be the passphrase of unlock or the key of import.
            InputSecretWithHint("##pv", hint.c_str(), param_values_[i], sizeof param_values_[i]);
            ImGui::PopID();
        }
        ImGui::Unindent(sm);
    }
    std::vector<std::string> inputs;
    inputs.reserve(kConsoleParamInputs);  // grown, it would move the short ones and keep them
    for (std::size_t i = 0; i < kConsoleParamInputs; ++i) inputs.emplace_back(param_values_[i]);
    // Built anew each frame, because the preview and the state of the run button depend on it as
    // well as the buttons' actions.
    BuiltConsoleLine built = BuildConsoleCommandLine(command, params, inputs, fullNode);
    for (std::string& input : inputs) WipeConsoleText(input);
    if (!params.empty()) {
        ImGui::Dummy(ImVec2(0, sm));
        Typography::instance().textColored(TypeStyle::Body2, palette.onSurfaceMedium, tr("console_ref_builds"));
        ImGui::PushFont(mono);
        pushColor(green);
        // As the echo shows it: a passphrase or a key is never drawn, nor formatted into Dear
        // ImGui's text buffer, which keeps what a shorter text after it does not cover.
        std::string shown = MaskSensitiveArgs(built.line);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(shown.c_str());
        ImGui::PopTextWrapPos();
        WipeConsoleText(shown);
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    ImGui::Dummy(ImVec2(0, md));
    if (command.example[0]) {
        Typography::instance().textColored(TypeStyle::Body2, palette.onSurfaceMedium, tr("console_ref_example"));
        ImGui::PushFont(mono);
        pushColor(green);
        ui::TextWrappedWhole(command.example);
        ImGui::PopStyleColor();
        ImGui::PopFont();
        ImGui::Dummy(ImVec2(0, md));
    }
    ImGui::Dummy(ImVec2(0, sm));

    // Clears the flag only; renderCommandReference sees it after this method returns and wipes the
    // inputs.
    auto finish = [this] {
        confirm_pending_ = nullptr;
        reference_open_ = false;
        reference_search_[0] = '\0';
    };
    // The confirmation belongs to one command, so another command's pane still shows the ordinary
    // buttons.
    if (confirm_pending_ == &command) {
        pushColor(palette.warning);
        if (icons) ImGui::PushFont(icons);
        ImGui::TextUnformatted("\xEE\x80\x82");
        if (icons) ImGui::PopFont();
        ImGui::SameLine(0, xs);
        ImGui::TextUnformatted(formatText(tr("console_ref_run_confirm"), command.name).c_str());
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, xs));
        if (TactileButton(tr("console_ref_cancel"), ImVec2(120 * S, 0))) confirm_pending_ = nullptr;
        ImGui::SameLine();
        if (TactileButton(tr("console_ref_run"), ImVec2(120 * S, 0))) {
            requestCommand(built.line);
            finish();
        }
    } else {
        if (TactileButton(tr("console_ref_insert"), ImVec2(200 * S, 0))) {
            insertCommand(built.line);
            finish();
        }
        ImGui::SameLine();
        // A line with placeholders can be inserted for completion in the console, but not run from
        // here.
        ImGui::BeginDisabled(!built.complete);
        if (TactileButton(tr("console_ref_insert_run"), ImVec2(140 * S, 0))) {
            if (command.confirm) {
                // The first press runs nothing; from the next frame on, the cancel and run buttons
                // replace this pair.
                confirm_pending_ = &command;
            } else {
                requestCommand(built.line);
                finish();
            }
        }
        ImGui::EndDisabled();
    }
    // Must stay last, since the preview and all the button branches read the line, which may
    // contain a passphrase or key.
    WipeConsoleText(built.line);
}

}  // namespace zentara::ui
