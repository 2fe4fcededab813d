/*
 * Draws the shield and merge window every frame from one shared dialog state, for the node wallet
 * and the light wallet alike. Until an operation id is held, the body is the editing form with
 * source, destination, advanced settings, status and buttons; after that it is the status and a
 * single closing button. Drawing code changes fields directly but sends a main button press
 * through pressMain, which arms first and submits second. Answers to requests land in the same
 * state, and a later draw shows them.
 */
#include "ui/dialogs/shield_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/wallet_rows.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/amount_input.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/format/amount_text.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The fee's typed text.
struct FeeField {
    // The typed text has to outlive the frame, so it is kept in the page states and looked up by
    // this type. A wrapper of its own keeps it apart from other amount fields stored there.
    AmountField field;
};

using Mode = ShieldDialog::Mode;
using Source = ShieldDialog::Source;

constexpr const char* kSection = "dialogs.shield";

// Lengths come from the schema, and a zero or negative entry falls back to the value given here.
// With the fallbacks, an address of 50 characters is shown whole and one of 51 is cut to its first
// 20 and last 20.
std::string shorten(const std::string& address) {
    UISchema& schema = UISchema::instance();
    auto truncateOf = [&](const char* name, int fallback) {
        const int value = schema.label(kSection, name).truncate;
        return value > 0 ? value : fallback;
    };
    const int threshold = truncateOf("address-label", 50);
    if (static_cast<int>(address.size()) <= threshold) return address;
    return util::joinEnds(address, static_cast<std::size_t>(truncateOf("address-front-label", 20)),
                          static_cast<std::size_t>(truncateOf("address-back-label", 20)));
}

// A tighter form for the confirmation sentence: up to 20 characters stay whole, while a
// 78-character address becomes its first 10, an ellipsis (U+2026 as UTF-8 bytes) and its last 8.
std::string shortDestination(const std::string& address) {
    if (address.size() <= 20) return address;
    return util::joinEnds(address, 10, 8, "\xE2\x80\xA6");
}

// Rounds for display only, so 1.23456 reads 1.2346; submitted values do not pass through here.
// snprintf cuts off a number too long for the buffer instead of overrunning it.
std::string amount4(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

void statusLine() {
    const ShieldDialogState& s = ShieldState();
    if (s.status.empty()) return;
    // Amber marks work still under way. A final result or a message left with nothing running
    // takes the plain wrapped form.
    if (s.running && !s.finished) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.0f, 1.0f), "%s", s.status.c_str());
    } else {
        ui::TextWrappedWhole(s.status);
    }
    ImGui::Spacing();
}

void captionLine(const std::string& text, PackedColor color) {
    Typography::instance().textColored(TypeStyle::Caption, color, text);
}

// Half of the space left over: a 300 wide row in 500 is moved by 100. A row wider than the window
// gives 0, since a negative offset would push it past the left edge.
float rowOffset(float width) { return std::max(0.0f, (ImGui::GetContentRegionAvail().x - width) * 0.5f); }

void destinationRow(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    const std::vector<AddressInfo>& rows = host.state().shieldedAddresses;
    ImGui::TextUnformatted(tr("shield_to_address"));
    if (rows.empty()) {
        captionLine(tr("shield_no_zaddr_hint"), GetColorPalette().warning);
        ImGui::Spacing();
        // The light wallet makes its addresses on the Receive tab; the node's call is not its.
        if (host.lightMode()) return;
        // While a request is pending, text takes the button's place, so a second press cannot ask
        // for another address.
        if (s.creatingAddress) {
            ImGui::TextDisabled("%s", tr("merge_creating"));
        } else {
            const ButtonStyle style = UISchema::instance().button(kSection, "shield-button");
            if (TactileButton(tr("merge_create_zaddr"), ImVec2(0, 0), UISchema::instance().fontByName(style.font))) {
                ShieldDialog::createDestination(host);
            }
        }
        return;
    }
    // The preview reads the address buffer and not the selected row, because setDestination and
    // createDestination fill the buffer without touching the index.
    const std::string preview = shorten(s.toAddress[0] ? std::string(s.toAddress.data()) : tr("shield_select_z"));
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##ToAddr", preview.c_str())) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool selected = static_cast<int>(i) == s.selectedAddressIndex;
            // Two addresses can shorten to the same label, and ImGui derives ids from labels; the
            // row index keeps the entries distinct.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(shorten(rows[i].address).c_str(), selected)) {
                // The index only drives the highlight, while the buffer is what gets submitted, so
                // both must change together.
                s.selectedAddressIndex = static_cast<int>(i);
                CopyToBuffer(s.toAddress, rows[i].address);
            }
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

void advancedSection() {
    ShieldDialogState& s = ShieldState();
    const ColorPalette& palette = GetColorPalette();
    const float height = ImGui::GetFrameHeight();
    const float width = ImGui::GetContentRegionAvail().x;
    // Taken before the button is placed, because the button moves the cursor. The caption and
    // chevron are painted over the unlabelled button at coordinates measured from this corner.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(255, 255, 255, 13));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(255, 255, 255, 20));
    if (ImGui::Button("##AdvToggle", ImVec2(width, height))) s.showAdvanced = !s.showAdvanced;
    ImGui::PopStyleColor(3);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* caption = Typography::instance().font(TypeStyle::Caption);
    if (!caption) caption = ImGui::GetFont();
    draw->AddText(caption, caption->FontSize, ImVec2(min.x, min.y + (height - caption->FontSize) * 0.5f),
                  palette.onSurfaceMedium, tr("merge_advanced"));
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = Typography::instance().font(TypeStyle::Body2);
    if (!icon) icon = ImGui::GetFont();
    const char* chevron = s.showAdvanced ? "\xEE\x97\x8E" : "\xEE\x97\x8F";  // U+E5CE, U+E5CF
    const float chevronWidth = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, chevron).x;
    draw->AddText(icon, icon->FontSize, ImVec2(min.x + width - chevronWidth, min.y + (height - icon->FontSize) * 0.5f),
                  palette.onSurfaceMedium, chevron);
    // Collapsing hides the inputs but leaves the fee and the limit as they were, and a submission
    // still uses them.
    if (!s.showAdvanced) return;

    UISchema& schema = UISchema::instance();
    const float scale = Typography::instance().dpiScale * userFontScale;
    // Positive widths are scaled, negative ones pass through unscaled because ImGui reads them as
    // a distance from the right edge, and zero means the default of 150. At a scale of 1.5, 200
    // becomes 300, -1 stays -1 and 0 becomes 225.
    auto inputWidth = [&](const char* name) {
        const float w = schema.input(kSection, name).width;
        return w > 0 ? w * scale : (w < 0 ? w : 150 * scale);
    };
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("fee_label"));
    // A negative width would stretch the field across the row and leave no room for the ticker
    // that follows on the same line, so the fee field replaces it with the default.
    ImGui::SetNextItemWidth(inputWidth("fee-input") < 0 ? 150 * scale : inputWidth("fee-input"));
    AmountField& feeField = CurrentPageStates().get<FeeField>().field;
    AmountInput("##Fee", feeField, s.fee, AmountUnit::Coin);
    AmountStepButtons("##FeeStep", s.fee, util::kNetworkFee, 0.001, 0.0, 1.0);
    // Applied on every frame the section is open, so the state holds a fee from 0 to 1 whatever
    // was typed. setFee enforces the same range.
    s.fee = std::clamp(s.fee, 0.0, 1.0);
    ImGui::SameLine();
    ImGui::TextDisabled("ZNTA");
    AmountInputMessage(feeField);
    captionLine(tr("merge_fee_hint"), palette.onSurfaceMedium);
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("merge_max_inputs"));
    ImGui::SetNextItemWidth(inputWidth("utxo-limit-input"));
    ImGui::InputInt("##Limit", &s.utxoLimit, 1, 100);
    // InputInt does not limit typed numbers: 250 is pulled back to 100 and 0 up to 1, the range
    // setUtxoLimit keeps too.
    s.utxoLimit = std::clamp(s.utxoLimit, 1, 100);
}

void buttonRow(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    UISchema& schema = UISchema::instance();
    const ButtonStyle main = schema.button(kSection, "shield-button");
    const ButtonStyle cancel = schema.button(kSection, "cancel-button");
    // The armed step comes first because its label replaces all the others. Consolidation must be
    // tested before the mode, as it runs in Merge mode and would otherwise get the merge label.
    const char* mainLabel = s.confirmStep ? "merge_confirm_btn"
                            : s.consolidate ? "consolidate_funds_btn"
                            : s.mode == Mode::Merge ? "merge_funds"
                                                    : "shield_funds";
    // Only a merge spells out its amount, input count and destination before the second press; an
    // armed coinbase shielding just changes its button label.
    if (s.confirmStep && s.mode == Mode::Merge) {
        ui::TextWrappedWhole(formatText(tr("merge_confirm_fmt"), amount4(SelectedShieldTotal(s.counts, s.source)),
                                        SelectedShieldInputs(s.counts, s.source), shortDestination(s.toAddress.data())));
        ImGui::Spacing();
    }
    const char* cancelLabel = s.confirmStep ? "merge_back" : "cancel";
    const float mainWidth = ButtonWidthFor(tr(mainLabel), schema.fontByName(main.font), main.width > 0 ? main.width : 120);
    const float cancelWidth =
        ButtonWidthFor(tr(cancelLabel), schema.fontByName(cancel.font), cancel.width > 0 ? cancel.width : 100);
    // SameLine puts ItemSpacing.x between the two buttons, so the gap counts towards the row: 120
    // + 100 + 8 centres a width of 228.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + rowOffset(mainWidth + cancelWidth + ImGui::GetStyle().ItemSpacing.x));
    const bool enabled = ShieldDialog::mainButtonEnabled(host);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = TactileButton(tr(mainLabel), ImVec2(mainWidth, 0), schema.fontByName(main.font));
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless this flag is given, and the query refers
    // to the last item drawn, so it has to come before the Cancel button. Without a reason no
    // tooltip appears.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        if (const char* reason = ShieldDisabledReason(host.state(), host.lightMode())) {
            ThemedTooltip("%s", formatText(tr(reason), util::formatMottisShort(util::kNetworkFeeMottis)).c_str());
        }
    }
    ImGui::SameLine();
    if (TactileButton(tr(cancelLabel), ImVec2(cancelWidth, 0),
                      schema.fontByName(cancel.font))) {
        // In the armed step this button only disarms and keeps the window and its fields;
        // otherwise it closes the window.
        if (s.confirmStep) {
            s.confirmStep = false;
        } else {
            s.open = false;
        }
    }
    // Handled last because pressMain can change confirmStep, which the label and the Cancel branch
    // above must see unchanged for the whole frame.
    if (pressed) ShieldDialog::pressMain(host);
}

void editingForm(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    const ColorPalette& palette = GetColorPalette();
    if (s.mode == Mode::Merge) {
        if (s.scopeLoading) {
            captionLine(tr("merge_scope_loading"), palette.onSurfaceMedium);
        } else if (s.scopeLoaded) {
            captionLine(formatText(tr("merge_scope_fmt"), s.counts.transparentInputs, s.counts.shieldedInputs,
                                   amount4(s.counts.transparentTotal + s.counts.shieldedTotal)),
                        palette.onSurfaceMedium);
        }
        ImGui::Spacing();
        // The choice is offered only when both kinds of input exist; with one kind, this form
        // leaves the source as it was set elsewhere.
        if (s.counts.transparentInputs >= 1 && s.counts.shieldedInputs >= 1) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(tr("merge_source"));
            ImGui::SameLine(0, 12 * LayoutScale() * DensityScale());
            // RadioButton writes through an int pointer, so the enum goes out to an int and back
            // each frame, clicked or not.
            int source = static_cast<int>(s.source);
            ImGui::RadioButton(tr("merge_src_shielded"), &source, static_cast<int>(Source::Shielded));
            ImGui::SameLine();
            ImGui::RadioButton(tr("merge_src_transparent"), &source, static_cast<int>(Source::Transparent));
            ImGui::SameLine();
            ImGui::RadioButton(tr("merge_src_both"), &source, static_cast<int>(Source::Both));
            s.source = static_cast<Source>(source);
            ImGui::Spacing();
        }
    } else if (host.lightMode()) {
        // The light wallet takes every transparent coin and pays its own fee: nothing to choose.
        ImGui::TextUnformatted(tr("shield_from_address"));
        ImGui::TextDisabled("%s", formatText(tr("shield_light_from"), amount4(host.state().transparentBalance)).c_str());
        ImGui::Spacing();
    } else {
        ImGui::TextUnformatted(tr("shield_from_address"));
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##FromAddr", s.fromAddress.data(), s.fromAddress.size());
        ImGui::TextDisabled("%s", tr("shield_wildcard_hint"));
        ImGui::Spacing();
    }
    destinationRow(host);
    ImGui::Spacing();
    // shieldTransparent takes neither a fee nor an input limit, so the light wallet is not shown
    // settings that would have no effect.
    if (!host.lightMode()) advancedSection();
    // Warns when one operation cannot take all the selected inputs: a limit of 50 against 120
    // shows the notice, 50 against 50 does not.
    if (s.mode == Mode::Merge && s.scopeLoaded && s.utxoLimit < SelectedShieldInputs(s.counts, s.source)) {
        ImGui::Spacing();
        captionLine(formatText(tr("merge_batch_fmt"), s.utxoLimit), palette.warning);
    }
    ImGui::Spacing();
    statusLine();
    buttonRow(host);
}

}  // namespace

void ShieldDialog::render(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    if (!s.open) return;
    const WindowStyle window = UISchema::instance().window(kSection, "window");
    const char* title = s.consolidate              ? "consolidate_title"
                        : s.mode == Mode::Merge     ? "merge_title"
                        : host.lightMode()          ? "shield_light_title"
                                                    : "shield_title";
    const OverlayDialogOptions options = StandardOverlay(tr(title), &s.open, window.width > 0 ? window.width : 500, "shielddialog");
    if (!BeginOverlayDialog(options)) return;

    const std::vector<AddressInfo>& rows = host.state().shieldedAddresses;
    // Fills in a destination only while none is set, so a user's choice is never overwritten on a
    // later frame. The max turns a negative index into 0, which is valid because rows is not
    // empty.
    if (s.toAddress[0] == '\0' && !rows.empty()) {
        const int index = std::max(0, findLargestBalanceIndex(rows));
        s.selectedAddressIndex = index;
        CopyToBuffer(s.toAddress, rows[static_cast<std::size_t>(index)].address);
    }
    // Polling and scope loading are driven from here, so they go on only in frames where the
    // window is drawn. A closed window stops its own polling, while the tracker given the id at
    // submission is separate.
    tick(host);

    const char* description = s.consolidate ? "consolidate_desc"
                              : s.mode == Mode::Merge ? "merge_description"
                              : host.lightMode()      ? "shield_light_description"
                                                      : "shield_description";
    // The light wallet's description names the fee it pays; the others name none.
    ui::TextWrappedWhole(formatText(tr(description), util::formatMottisShort(util::kNetworkFeeMottis)));
    ImGui::Spacing();
    // The id decides the view, not the running flag: a submission still waiting for its id keeps
    // the editing form on screen.
    if (s.opid.empty()) {
        editingForm(host);
    } else {
        statusLine();
        const ButtonStyle cancel = UISchema::instance().button(kSection, "cancel-button");
        const float width = cancel.width > 0 ? cancel.width : 100;
        if (CenteredButton(tr(s.finished ? "done" : "close"), width, UISchema::instance().fontByName(cancel.font))) {
            // Only the open flag is cleared, unlike hide, which also resets the operation.
            s.open = false;
        }
    }
    EndOverlayDialog();
}

}  // namespace zentara::ui
