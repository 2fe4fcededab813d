// The pool settings row of the mining page: the mode toggle, the pool address and payout inputs
// with their saved lists, and the reset button.
#include <algorithm>
#include <cstdio>

#include "data/settings.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/mining_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "address/address.h"
#include "util/pool_catalog.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

constexpr unsigned kDropdownGlyph = 0xE5C5;
constexpr unsigned kBookmarkBorderGlyph = 0xE867;
constexpr unsigned kBookmarkGlyph = 0xE866;
constexpr unsigned kCloseGlyph = 0xE5CD;
constexpr unsigned kDeleteGlyph = 0xE872;
constexpr unsigned kResetGlyph = 0xE5D5;
constexpr unsigned kInfoGlyph = 0xE88E;
constexpr double kArmSeconds = 3.0;

float schemaSize(const char* key, float fallback) {
    const float size = UISchema::instance().element("tabs.mining", key).size;
    return size > 0 ? size : fallback;
}

// A frame-high square with a centred glyph; true when clicked.
bool squareButton(const char* id, unsigned code, PackedColor color, const std::string& tip) {
    const float side = ImGui::GetFrameHeight();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + side, min.y + side);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(side, side));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered(min, max)) {
        draw->AddRectFilled(min, max, GetColorPalette().divider, 4);
        handTooltip(tip);
    }
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string icon = glyph(code);
    const ImVec2 size = measure(icons, icon);
    text(draw, icons, ImVec2(min.x + (side - size.x) * 0.5f, min.y + (side - size.y) * 0.5f), color, icon);
    return clicked;
}

PackedColor lightenedOnDark(PackedColor color) {
    if (Luminance(GetColorPalette().background) > 0.5f) return color;
    auto channel = [&](int shift) {
        const float c = static_cast<float>((color >> shift) & 0xFF);
        return static_cast<PackedColor>(std::min(255.0f, c * 0.65f + 89.25f)) << shift;
    };
    return (color & 0xFF000000u) | channel(0) | channel(8) | channel(16);
}

enum class RowAction { None, Select, Remove };

// One saved entry of a popup list, with its remove zone at the right end.
RowAction savedRow(const std::string& entry, bool current, int index, ArmedDelete& armed, float width) {
    const ColorPalette& palette = GetColorPalette();
    const float height = ImGui::GetFrameHeight();
    const float dpi = Typography::instance().dpiScale;
    ImGui::PushID(entry.c_str());
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + width, min.y + height);
    const ImVec2 zoneMin(max.x - height, min.y);
    ImGui::InvisibleButton("##row", ImVec2(width, height));
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const bool rowHovered = hovered(min, max);
    const bool onZone = rowHovered && hovered(zoneMin, max);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (current) draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 10));
    if (rowHovered && !onZone) {
        draw->AddRectFilled(min, max, palette.divider);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ImFont* caption = styleFont(TypeStyle::Caption);
    const std::string shown = TruncateToWidth(entry, caption, caption->FontSize, width - height - 16 * dpi);
    text(draw, caption, ImVec2(min.x + 8 * dpi, min.y + (height - caption->FontSize) * 0.5f),
         current ? palette.primary : palette.onSurface, shown);
    const bool isArmed = armed.row == index;
    if (onZone && !isArmed && armed.row >= 0) armed.row = -1;
    if (rowHovered || isArmed) {
        PackedColor color = isArmed || onZone ? palette.error : palette.onSurfaceDisabled;
        if (onZone) {
            draw->AddRectFilled(zoneMin, max, IM_COL32(255, 80, 80, 30));
            handTooltip(tr(isArmed ? "address_book_confirm_delete" : "mining_remove"));
        }
        ImFont* icons = iconFont(0, TypeStyle::Body2);
        const std::string icon = glyph(isArmed ? kDeleteGlyph : kCloseGlyph);
        const ImVec2 size = measure(icons, icon);
        text(draw, icons, ImVec2(zoneMin.x + (height - size.x) * 0.5f, min.y + (height - size.y) * 0.5f),
             lightenedOnDark(color), icon);
    } else if (!onZone && rowHovered) {
        handTooltip(entry);
    }
    ImGui::PopID();
    if (!clicked) return RowAction::None;
    if (onZone) return ClickRemoveZone(armed, index, ImGui::GetTime()) ? RowAction::Remove : RowAction::None;
    armed.row = -1;
    return RowAction::Select;
}

void emptyListHint(const char* key) {
    const PackedColor disabled = GetColorPalette().onSurfaceDisabled;
    Typography& type = Typography::instance();
    type.textColored(TypeStyle::Caption, disabled, tr(key));
    type.textColored(TypeStyle::Caption, disabled, tr("mining_click"));
    ImGui::SameLine();
    ImGui::PushFont(iconFont(0, TypeStyle::Body2));
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(disabled), "%s", glyph(kBookmarkBorderGlyph).c_str());
    ImGui::PopFont();
    ImGui::SameLine();
    type.textColored(TypeStyle::Caption, disabled, tr("mining_to_save"));
}

void eraseAll(std::vector<std::string>& list, const std::string& entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}


void savedPoolsPopup(MiningPageState& page, Settings& settings, float width) {
    const ColorPalette& palette = GetColorPalette();
    const float dpi = Typography::instance().dpiScale;
    ImGui::Indent(8 * dpi);
    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("mining_suggested_pools"));
    ImGui::Unindent(8 * dpi);
    for (const auto& pool : util::knownPools()) {
        ImGui::PushID(pool.id.c_str());
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float height = ImGui::GetFrameHeight();
        const ImVec2 max(min.x + width, min.y + height);
        const bool clicked = ImGui::InvisibleButton("##sugg", ImVec2(width, height));
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (hovered(min, max)) {
            draw->AddRectFilled(min, max, palette.divider);
            handTooltip(pool.name);
        }
        ImFont* caption = styleFont(TypeStyle::Caption);
        text(draw, caption, ImVec2(min.x + 8 * dpi, min.y + (height - caption->FontSize) * 0.5f),
             pool.url == page.poolUrl ? palette.primary : palette.onSurface, pool.url);
        if (clicked) {
            copyInto(page.poolUrl, pool.url);
            page.settingsDirty = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopID();
    }
    ImGui::Separator();
    if (settings.saved_pool_urls.empty()) {
        emptyListHint("mining_no_saved_pools");
        return;
    }
    const std::vector<std::string> saved = settings.saved_pool_urls;
    for (int i = 0; i < static_cast<int>(saved.size()); ++i) {
        const std::string& entry = saved[static_cast<std::size_t>(i)];
        const RowAction action = savedRow(entry, entry == page.poolUrl, i, page.pendingPoolUrlDelete, width);
        if (action == RowAction::Remove) {
            eraseAll(settings.saved_pool_urls, entry);
            settings.save();
        } else if (action == RowAction::Select) {
            copyInto(page.poolUrl, entry);
            page.settingsDirty = true;
            ImGui::CloseCurrentPopup();
        }
    }
}

void savedWorkersPopup(MiningPageState& page, Settings& settings, float width) {
    if (settings.saved_pool_workers.empty()) {
        emptyListHint("mining_no_saved_addresses");
        return;
    }
    const std::vector<std::string> saved = settings.saved_pool_workers;
    for (int i = 0; i < static_cast<int>(saved.size()); ++i) {
        const std::string& entry = saved[static_cast<std::size_t>(i)];
        const RowAction action = savedRow(entry, entry == page.payout, i, page.pendingPayoutDelete, width);
        if (action == RowAction::Remove) {
            eraseAll(settings.saved_pool_workers, entry);
            settings.save();
        } else if (action == RowAction::Select) {
            copyInto(page.payout, entry);
            page.settingsDirty = true;
            ImGui::CloseCurrentPopup();
        }
    }
}

void pushPopupStyle(float dpi) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 4 * dpi);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 2 * dpi));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
}

}  // namespace

void ExpireArmedDelete(ArmedDelete& armed, double now) {
    if (armed.row >= 0 && now - armed.at > kArmSeconds) armed.row = -1;
}

bool ClickRemoveZone(ArmedDelete& armed, int row, double now) {
    ExpireArmedDelete(armed, now);
    if (armed.row == row) {
        armed.row = -1;
        return true;
    }
    armed = {row, now};
    return false;
}

void SavePoolUrl(Settings& settings, const std::string& url) {
    if (url.empty() || ContainsString(settings.saved_pool_urls, url)) return;
    settings.saved_pool_urls.push_back(url);
    settings.save();
}

void SavePayoutAddress(Settings& settings, const std::string& payout) {
    if (payout.empty() || payout == "x" || ContainsString(settings.saved_pool_workers, payout)) return;
    settings.saved_pool_workers.push_back(payout);
    settings.save();
}

void RenderPoolSettingsPanel(const MiningFrame& frame) {
    MiningPageState& page = *frame.page;
    Settings* settings = frame.host->settings();
    if (!settings) return;
    const ColorPalette& palette = GetColorPalette();
    const float dpi = frame.dpi;
    ExpireArmedDelete(page.pendingPayoutDelete, ImGui::GetTime());
    ExpireArmedDelete(page.pendingPoolUrlDelete, ImGui::GetTime());

    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float toggleWidth = schemaSize("mode-toggle-width", 120) * frame.hScale;
    const float toggleHeight = schemaSize("mode-toggle-height", 28) * frame.hScale;
    const float rounding = schemaSize("mode-toggle-rounding", 6) * frame.hScale;
    ImDrawList* draw = frame.draw;
    const ImVec2 toggleMax(start.x + toggleWidth, start.y + toggleHeight);
    draw->AddRectFilled(start, toggleMax, WithAlpha(palette.onSurface, 15), rounding);
    draw->AddRect(start, toggleMax, WithAlpha(palette.onSurface, 40), rounding);
    ImFont* overline = styleFont(TypeStyle::Overline);
    const std::string poolLabel = tr("mining_pool");
    const ImVec2 labelSize = measure(overline, poolLabel);
    const ImVec2 labelPos(start.x + (toggleWidth - labelSize.x) * 0.5f, start.y + (toggleHeight - labelSize.y) * 0.5f);
    if (page.poolModeActive) {
        draw->AddRectFilled(start, toggleMax, WithAlpha(palette.primary, 180), rounding);
        text(draw, overline, labelPos, IM_COL32(255, 255, 255, 230), poolLabel);
    } else {
        text(draw, overline, labelPos, palette.onSurfaceDisabled, poolLabel);
    }
    ImGui::InvisibleButton("##PoolMode", ImVec2(toggleWidth, toggleHeight));
    const ImVec2 below = ImGui::GetCursorScreenPos();

    if (page.poolModeActive) {
        const float rowY = start.y + (toggleHeight - ImGui::GetFrameHeight()) * 0.5f;
        ImGui::SetCursorScreenPos(ImVec2(toggleMax.x + frame.spacing, rowY));
        if (frame.state->generate) {
            ImGui::PushFont(iconFont(0, TypeStyle::Body2));
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.warning), "%s", glyph(kInfoGlyph).c_str());
            ImGui::PopFont();
            ImGui::SameLine();
            Typography::instance().textColored(TypeStyle::Caption, palette.warning,
                                               tr("mining_stop_solo_for_pool_settings"));
        } else {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4 * dpi);
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8 * dpi, 4 * dpi));
            const float frameHeight = ImGui::GetFrameHeight();
            const float free = std::max(0.0f, ImGui::GetWindowPos().x + ImGui::GetWindowWidth() -
                                                  ImGui::GetCursorScreenPos().x - 2 * frame.margin - 5 * frameHeight);
            const float urlWidth = std::min(420 * dpi, std::max(60.0f, free * 0.3f));
            const float payoutWidth = std::min(560 * dpi, std::max(40.0f, free * 0.7f - frame.spacing));

            const bool autoBalance = settings->pool_select_mode == 1;
            if (autoBalance && settings->pool_url != page.poolUrl) copyInto(page.poolUrl, settings->pool_url);
            ImGui::BeginDisabled(autoBalance);
            ImGui::SetNextItemWidth(urlWidth);
            if (ImGui::InputTextWithHint("##PoolURL", tr("mining_pool_url"), page.poolUrl, sizeof page.poolUrl)) {
                page.settingsDirty = true;
            }
            const ImVec2 urlBottom(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
            ImGui::SameLine(0, 2 * dpi);
            if (squareButton("##PoolDropdown", kDropdownGlyph, palette.onSurfaceMedium, tr("mining_saved_pools"))) {
                ImGui::OpenPopup("##SavedPoolsPopup");
            }
            ImGui::SameLine(0, 2 * dpi);
            const bool urlSaved = ContainsString(settings->saved_pool_urls, page.poolUrl);
            if (squareButton("##SavePoolUrl", urlSaved ? kBookmarkGlyph : kBookmarkBorderGlyph,
                             urlSaved ? palette.primary : palette.onSurfaceMedium,
                             tr(urlSaved ? "mining_already_saved" : "mining_save_pool_url"))) {
                SavePoolUrl(*settings, page.poolUrl);
            }
            ImGui::SetNextWindowPos(urlBottom);
            ImGui::SetNextWindowSize(ImVec2(urlWidth + 2 * frameHeight, 0));
            pushPopupStyle(dpi);
            if (ImGui::BeginPopup("##SavedPoolsPopup")) {
                savedPoolsPopup(page, *settings, urlWidth + 2 * frameHeight);
                ImGui::EndPopup();
            }
            ImGui::PopStyleVar(3);
            ImGui::EndDisabled();

            ImGui::SameLine(0, frame.spacing);
            ImGui::SetNextItemWidth(payoutWidth);
            if (ImGui::InputTextWithHint("##PoolWorker", tr("mining_payout_address"), page.payout,
                                         sizeof page.payout)) {
                page.settingsDirty = true;
            }
            if (ImGui::IsItemHovered()) {
                const std::string payout = page.payout;
                const char* key = "mining_payout_invalid";
                if (payout.empty()) {
                    key = "mining_generate_z_address_hint";
                } else if (IsUsablePayout(payout)) {
                    key = "mining_payout_tooltip";
                }
                ThemedTooltip("%s", tr(key));
            }
            const ImVec2 payoutBottom(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
            ImGui::SameLine(0, 2 * dpi);
            if (squareButton("##WorkerDropdown", kDropdownGlyph, palette.onSurfaceMedium,
                             tr("mining_saved_addresses"))) {
                ImGui::OpenPopup("##SavedWorkersPopup");
            }
            ImGui::SameLine(0, 2 * dpi);
            const bool payoutSaved = ContainsString(settings->saved_pool_workers, page.payout);
            if (squareButton("##SaveWorkerAddr", payoutSaved ? kBookmarkGlyph : kBookmarkBorderGlyph,
                             payoutSaved ? palette.primary : palette.onSurfaceMedium,
                             tr(payoutSaved ? "mining_address_already_saved" : "mining_save_payout_address"))) {
                SavePayoutAddress(*settings, page.payout);
            }
            const float popupWidth = std::min(640 * dpi, std::max(ImGui::GetWindowWidth() * 0.55f,
                                                                  payoutWidth + 2 * frameHeight));
            ImGui::SetNextWindowPos(payoutBottom);
            ImGui::SetNextWindowSize(ImVec2(popupWidth, 0));
            pushPopupStyle(dpi);
            if (ImGui::BeginPopup("##SavedWorkersPopup")) {
                savedWorkersPopup(page, *settings, popupWidth);
                ImGui::EndPopup();
            }
            ImGui::PopStyleVar(3);

            ImGui::SameLine(0, frame.spacing);
            if (squareButton("##ResetPoolDefaults", kResetGlyph, palette.onSurfaceMedium,
                             tr("mining_reset_defaults"))) {
                ResetPoolDefaults(*frame.host, page);
            }
            ImGui::PopStyleVar(2);
        }
    }
    ImGui::SetCursorScreenPos(below);
    ImGui::Dummy(ImVec2(0, frame.margin * 0.5f));
}

}  // namespace zentara::ui
