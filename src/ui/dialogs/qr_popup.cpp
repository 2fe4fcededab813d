/*
 * Shows one text as a large QR code above a copyable box with the same text. The show method
 * builds the texture once and render draws it each frame, so a failed build stays failed until the
 * next show. Closing or hiding releases the texture but leaves text and label in the page's State.
 */
#include "ui/dialogs/qr_popup.h"

#include <imgui.h>

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/qr_texture.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui {

namespace {

struct State {
    bool open = false;
    std::string text;
    std::string label;
    QrTextureSlot qr;
};

State& state() { return CurrentPageStates().get<State>(); }

}  // namespace

// The cap is applied last, so it wins over a larger schema size too. At scale 1 with size 280, a
// window of 400 gives 280, one of 700 gives 350 and one of 1000 gives 420.
float QrPopupSide(float windowWidth, float schemaSize, float scale) {
    const float q = schemaSize > 0 ? schemaSize : 280.0f;
    return std::min(420 * scale, std::max(0.5f * windowWidth, q * scale));
}

void QRPopupDialog::show(const std::string& text, const std::string& label) {
    State& s = state();
    s.qr.release();
    s.open = true;
    s.text = text;
    s.label = label;
    s.qr.set(text.c_str());
}

void QRPopupDialog::hide() {
    state().open = false;
    state().qr.release();
}

bool QRPopupDialog::isOpen() { return state().open; }
const std::string& QRPopupDialog::text() { return state().text; }
bool QRPopupDialog::hasTexture() { return state().qr.texture() != nullptr; }

void QRPopupDialog::render(DialogHost& /*host*/) {
    State& s = state();
    if (!s.open) return;
    UISchema& schema = UISchema::instance();
    const float qrSize = schema.element("dialogs.qr-popup", "qr-code").size;
    const ButtonStyle buttonStyle = schema.button("dialogs.qr-popup", "action-button");
    const float scale = DialogScale();
    // The grouped form is for display and measuring; both ways of copying below use s.text,
    // without the added spaces.
    const std::string grouped = s.text.size() > 4 ? InsertGroupSpaces(s.text, 4) : s.text;
    const float textWidth = ImGui::CalcTextSize(grouped.c_str()).x;
    const ImVec2 padding = ImGui::GetStyle().FramePadding;

    // Text width and viewport are in real pixels, so the result is divided by the scale to give an
    // unscaled dialog width. With a text of 600, padding 8, a viewport of 1000 and scale 2:
    // min(600 + 24 + 70, 850) / 2 = 347.
    const OverlayDialogOptions options = StandardOverlay(tr("qr_title"), &s.open, std::min(textWidth + 2 * (padding.x + 4) + 70, 0.85f * ImGui::GetMainViewport()->Size.x) / scale, "qrpopup");
    if (BeginOverlayDialog(options)) {
        if (!s.label.empty()) {
            ui::TextWrappedWhole(s.label);
            ImGui::Spacing();
            ImGui::Separator();
            ImGui::Spacing();
        }
        const float windowWidth = ImGui::GetWindowWidth();
        const float q = QrPopupSide(windowWidth, qrSize, scale);
        ImGui::SetCursorPosX(std::max(0.0f, (windowWidth - q) * 0.5f));
        if (s.qr.texture()) {
            ImGui::Image(s.qr.texture(), ImVec2(q, q), ImVec2(0, 0), ImVec2(1, 1));
        } else {
            // The placeholder takes the same q × q space, so the rows below stay where they would
            // be with a code.
            ImGui::BeginChild("QRPlaceholder", ImVec2(q, q), true);
            ui::TextWrappedWhole(tr("qr_failed"));
            ImGui::EndChild();
        }
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("address_label"));

        const float available = ImGui::GetContentRegionAvail().x;
        const float boxWidth = std::min(available, textWidth + 2 * (padding.x + 4) + 2);
        // The box is centered only when narrower than the space; a long text fills the row.
        if (available > boxWidth) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - boxWidth) * 0.5f);
        if (CopyableTextBox("##QRAddress", grouped, boxWidth, 0, true)) ImGui::SetClipboardText(s.text.c_str());
        ImGui::Spacing();

        ImFont* font = schema.fontByName(buttonStyle.font);
        if (!font) font = ImGui::GetFont();
        auto measure = [&](const char* label) {
            return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, label).x + 24 + 2 * padding.x;
        };
        // Both buttons share one width, so it must fit the longer of the two translated labels.
        const float width = std::max({buttonStyle.width, measure(tr("copy_address")), measure(tr("close"))});
        bool copyPressed = false;
        bool closePressed = false;
        TactileButtonPair(tr("copy_address"), true, tr("close"), &copyPressed, &closePressed, width);
        // Copying leaves the popup open; only the close flag clears s.open here.
        if (copyPressed) ImGui::SetClipboardText(s.text.c_str());
        if (closePressed) s.open = false;
        EndOverlayDialog();
    }
    if (!s.open) s.qr.release();
}

}  // namespace zentara::ui
