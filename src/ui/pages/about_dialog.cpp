#include "ui/pages/about_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/settings.h"
#include "i18n/date_text.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/about_links.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"

namespace zentara::ui {

namespace {

// In the language, but for the names of the libraries and their authors.
std::vector<std::string> credits() {
    const char* library = tr("about_credit_library");
    return {tr("about_credit_zcash"), tr("about_credit_community"), formatText(library, "Dear ImGui", "Omar Cornut"),
            formatText(library, "FreeType", "David Turner, Robert Wilhelm, Werner Lemberg"),
            formatText(library, "SDL", "Sam Lantinga")};
}

void separated() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

void row(const char* labelKey, float column, const char* value, const ImVec4* color = nullptr) {
    ImGui::TextUnformatted(tr(labelKey));
    ImGui::SameLine(column);
    if (color) {
        ImGui::TextColored(*color, "%s", value);
    } else {
        ImGui::TextUnformatted(value);
    }
}

// The buttons of one row, centred as a block.
void centreRow(float rowWidth) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((ImGui::GetContentRegionAvail().x - rowWidth) / 2, 0.0f));
}

}  // namespace

void RenderAboutDialog(const AboutNodeInfo* node, bool* open) {
    if (!open || !*open) return;
    UISchema& schema = UISchema::instance();
    const float s = UiScale();
    const WindowStyle window = schema.window("dialogs.about", "window");
    OverlayDialogOptions options;
    options.title = tr("about_title");
    options.open = open;
    options.kind = 1;
    options.acrylicScrim = options.bare = options.plainTitle = true;
    options.width = window.width > 0 ? window.width : 500.0f;
    options.scrimAlpha = 0.94f;
    options.estimateRatio = 0.85f;
    if (!BeginOverlayDialog(options)) return;

    Typography& type = Typography::instance();
    ImFont* body = type.font(TypeStyle::Body2);
    if (body) ImGui::PushFont(body);
    const ButtonStyle link = schema.button("dialogs.about", "link-button");
    const ButtonStyle close = schema.button("dialogs.about", "close-button");
    const LabelStyle versionLabel = schema.label("dialogs.about", "version-label");
    const LabelStyle editionLabel = schema.label("dialogs.about", "edition-label");
    const float column = (versionLabel.position > 0 ? versionLabel.position : 120.0f) * s;
    const float editionOffset = (editionLabel.position > 0 ? editionLabel.position : 120.0f) * s;

    type.textColored(TypeStyle::H4, IM_COL32(77, 176, 79, 255), "VantorMorvel");
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - editionOffset);
    ImGui::TextDisabled("%s", tr("about_edition"));
    separated();

    row("about_version", column, zentara::Settings::kVersion);
    row("about_imgui", column, IMGUI_VERSION);
    const std::string built = formatCompilerDate(__DATE__) + " " + __TIME__;
    row("about_build_date", column, built.c_str());
#ifdef NDEBUG
    row("about_build_type", column, "Release");
#else
    const ImVec4 orange(1.0f, 0.6f, 0.0f, 1.0f);
    row("about_build_type", column, tr("about_debug"), &orange);
#endif

    if (node && node->connected) {
        separated();
        const ImVec4 green(0.3f, 0.8f, 0.3f, 1.0f);
        row("about_daemon", column, tr("connected"), &green);
        row("about_chain", column, "VantorMorvel");
        const std::string height = std::to_string(node->blockHeight);
        row("about_block_height", column, height.c_str());
        const std::string peers = formatText(I18n::instance().translatePlural("about_peers_count", static_cast<long long>(node->peers)), node->peers);
        row("about_connections", column, peers.c_str());
    }

    separated();
    ImGui::TextColored(ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "%s", tr("about_credits"));
    ImGui::Spacing();
    for (const std::string& line : credits()) ImGui::BulletText("%s", line.c_str());
    separated();
    ImGui::TextColored(ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "%s", tr("about_license"));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("about_license_text"));
    separated();

    ImFont* linkFont = schema.fontByName(link.font.empty() ? "button-sm" : link.font);
    // One width for the three, wide enough for the longest label of the language.
    float linkWidth = (link.width > 0 ? link.width : 100.0f) * s;
    for (const char* key : {"about_website", "about_github", "about_block_explorer"}) {
        linkWidth = ButtonWidthFor(tr(key), linkFont, linkWidth);
    }
    centreRow(3 * linkWidth + 2 * ImGui::GetStyle().ItemSpacing.x);
    if (TactileButton(tr("about_website"), ImVec2(linkWidth, 0), linkFont)) util::openUrl(about_links::kWebsite);
    ImGui::SameLine();
    if (TactileButton(tr("about_github"), ImVec2(linkWidth, 0), linkFont)) util::openUrl(about_links::kSource);
    ImGui::SameLine();
    const char* explorerUnavailable = node ? node->explorerUnavailableKey : nullptr;
    ImGui::BeginDisabled(explorerUnavailable != nullptr);
    if (TactileButton(tr("about_block_explorer"), ImVec2(linkWidth, 0), linkFont) && !explorerUnavailable) {
        util::openUrl(about_links::kBlockExplorer);
    }
    ImGui::EndDisabled();
    if (explorerUnavailable && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s", tr(explorerUnavailable));
    }
    ImGui::Spacing();
    const float closeWidth = (close.width > 0 ? close.width : 120.0f) * s;
    centreRow(closeWidth);
    if (TactileButton(tr("close"), ImVec2(closeWidth, 0), schema.fontByName(close.font.empty() ? "button" : close.font))) {
        *open = false;
    }
    if (body) ImGui::PopFont();
    EndOverlayDialog();
}

}  // namespace zentara::ui
