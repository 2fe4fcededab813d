/*
 * Draws the dialog that manages portfolio groups: a group list at the left, the selected group's
 * editor at the right. Widgets do not write to the stored entries; they change the shared edit
 * state from PortfolioEdit(), which is loaded from one settings entry and handed back through
 * CommitPortfolioEdit. RenderPortfolioManager runs each frame, repairs the selection first, and
 * then calls the list, preview and section renderers on that same state. Selecting another group,
 * adding one, deleting a different one and closing the dialog commit the current edit first, while
 * Revert reloads it. Deleting the selected group drops its edit.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/contacts_avatar.h"
#include "ui/pages/market_page.h"
#include "ui/pages/page_text.h"
#include "ui/pages/portfolio_draw.h"
#include "ui/pages/portfolio_model.h"
#include "ui/render/scroll_fade.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The scroll fades of the icon grid and the address list.
struct PortfolioFades {
    ScrollFadeState grid;
    ScrollFadeState list;
};

// The trash glyph is shown until a row is armed; the confirm glyph then replaces it while the next
// click would delete. Both are private-use code points, so they need an icon font that holds them.
constexpr const char* kTrashGlyph = "\xEE\xA1\xB2";    // U+E872
constexpr const char* kConfirmGlyph = "\xEE\xA4\xAE";  // U+E92E

// Overwrites the alpha byte, so 0x00112233 becomes 0xFF112233. A stored colour of 0 means no
// colour and would turn into solid black here, so callers test for 0 first.
PackedColor opaque(std::uint32_t color) { return static_cast<PackedColor>(color | 0xFF000000u); }

// Decides whether the armed delete glyph in the group list has to be lightened to stand out.
bool surfaceIsDark() {
    const PackedColor c = InlineBackgroundColor();
    // Weighted brightness from 0 to 1, with red in the lowest byte. A grey of 30 in each channel
    // gives 30 / 255 = 0.12 and counts as dark; white gives 1.0 and does not.
    const float luma = (0.299f * static_cast<float>(c & 0xFF) + 0.587f * static_cast<float>((c >> 8) & 0xFF) +
                        0.114f * static_cast<float>((c >> 16) & 0xFF)) / 255.0f;
    return luma <= 0.5f;
}

// Cut from the end, without an ellipsis, until it fits `room`.
std::string cutToFit(int style, const std::string& text, float room) {
    // Each pass drops at least the last byte and goes back to a UTF-8 boundary, so no character is
    // split. Zero or negative room ends with an empty string, which callers can draw without a
    // special case.
    std::string cut = text;
    while (!cut.empty() && PageTextSize(style, cut).x > room) cut.resize(Utf8BoundaryBefore(cut, cut.size() - 1));
    return cut;
}

// Measures the glyph at the font's own size, without wrapping, and places its box around the
// centre. A null font draws nothing, so callers may pass on a failed font lookup.
void centredGlyph(ImDrawList* list, ImFont* font, const char* glyph, const ImVec2& centre, PackedColor color) {
    if (!font) return;
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, glyph);
    list->AddText(font, font->FontSize, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), color, glyph);
}

// Appends a group scoped to the current wallet hash and makes it the selected one. The caller
// keeps the button disabled while the hash is empty, so a new group has a wallet to belong to.
void addGroup(PortfolioEditState& edit, Settings& settings, const std::string& hash) {
    // Must come before the new entry is loaded, because loading replaces the edit state and with
    // it any change not yet committed.
    CommitPortfolioEdit(edit, settings, hash);
    Settings::PortfolioEntry entry;
    entry.label = tr("portfolio_untitled");
    entry.scope = hash;
    settings.portfolio_entries.push_back(entry);
    settings.save();
    // The new entry is the last one: with three groups stored before, the size is now 4 and index
    // 3 is loaded.
    LoadPortfolioEdit(edit, settings, static_cast<int>(settings.portfolio_entries.size()) - 1);
    edit.pendingDelete = -1;
}

// Erases the entry at `index`, which must be valid, and reloads the edit state, because erasing
// shifts the indexes of the entries behind it.
void deleteGroup(PortfolioEditState& edit, Settings& settings, const std::string& hash, int index) {
    const bool selected = edit.selected == index;
    // Done before the erase, while edit.selected still points at its own entry. When the selected
    // group itself is deleted, its pending changes go with it and are not committed.
    if (!selected) CommitPortfolioEdit(edit, settings, hash);
    settings.portfolio_entries.erase(settings.portfolio_entries.begin() + index);
    settings.save();
    // With 5 groups and 3 selected, deleting 1 moves the selection to 2, the same group as before.
    // Deleting 3 keeps index 3, now the group that followed. Deleting the selected last one, 4,
    // gives min(4, 3) = 3. Deleting a group behind the selection changes nothing, and an empty
    // list gives -1.
    int next = edit.selected;
    if (settings.portfolio_entries.empty()) {
        next = -1;
    } else if (index < edit.selected) {
        next = edit.selected - 1;
    } else if (selected) {
        next = std::min<int>(edit.selected, static_cast<int>(settings.portfolio_entries.size()) - 1);
    }
    // The list holds groups of other wallets too, so the neighbour that took over the index may be
    // one this wallet does not show.
    if (next >= 0 && !IsPortfolioEntryVisible(settings.portfolio_entries[static_cast<std::size_t>(next)], hash)) {
        next = FirstVisiblePortfolioEntry(settings, hash);
    }
    LoadPortfolioEdit(edit, settings, next);
}

// The groups down the left: stripe, icon, name and totals, and the two-click delete glyph.
void renderGroupList(PortfolioEditState& edit, Settings& settings, const WalletState& state, const std::string& hash,
                     bool clean) {
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float xs = PortfolioGap('x');
    const float sm = PortfolioGap('s');
    const float md = PortfolioGap('m');
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Clicks are only noted inside the loop and carried out after it. Erasing or committing during
    // the loop could invalidate the `entry` reference and the indexes of the rows still to be
    // drawn.
    int clicked = -1;
    int confirmed = -1;
    bool anyRowHovered = false;
    bool anyVisible = false;
    for (std::size_t i = 0; i < settings.portfolio_entries.size(); ++i) {
        const Settings::PortfolioEntry& entry = settings.portfolio_entries[i];
        // Hidden entries are skipped but still counted, so `index` is the position in
        // portfolio_entries and not the visible row number. Selection, arming and deletion all
        // rely on that.
        if (!IsPortfolioEntryVisible(entry, hash)) continue;
        anyVisible = true;
        const int index = static_cast<int>(i);
        const bool selected = edit.selected == index;
        ImGui::PushID(index);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float rowHeight = 46 * d;
        const ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, min.y + rowHeight);

        ImFont* deleteFont = Typography::instance().iconFont(1);
        if (!deleteFont) deleteFont = PageStyleFont(TypeStyle::Body1);
        const float glyphSize = deleteFont ? deleteFont->FontSize : 16 * d;
        // The glyph sits `md` in from the right edge. Its hit area reaches 0.65 of the glyph size
        // each way, so a 16 pixel glyph reacts within 10.4 pixels of its centre on both axes.
        const ImVec2 deleteCentre(max.x - md - glyphSize * 0.5f, (min.y + max.y) * 0.5f);
        const ImVec2 mouse = ImGui::GetMousePos();
        // Held while the row's selectable is pressed, so the release does not select the row.
        const bool overDelete = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && std::fabs(mouse.x - deleteCentre.x) <= 0.65f * glyphSize &&
                                std::fabs(mouse.y - deleteCentre.y) <= 0.65f * glyphSize;

        // The selectable covers the whole row, glyph included, so a click on the glyph has to be
        // excluded here or it would also select the group.
        if (ImGui::Selectable("##pfgrp", selected, 0, ImVec2(max.x - min.x, rowHeight)) && !overDelete) clicked = index;
        const bool hovered = ImGui::IsItemHovered();
        anyRowHovered = anyRowHovered || hovered;

        // A group without a colour gets a faint stripe in the text colour, so the rows stay
        // aligned.
        const PackedColor stripe = entry.color != 0 ? opaque(entry.color) : WithAlpha(palette.onSurface, 60);
        list->AddRectFilled(ImVec2(min.x, min.y + 4 * d), ImVec2(min.x + 3 * d, max.y - 4 * d), stripe, 1.5f * d);
        float x = min.x + sm + 4 * d;
        const float nameCentre = min.y + 0.28f * rowHeight + 2 * d;
        if (!entry.icon.empty()) {
            const float size = PageTextSize(TypeStyle::Subtitle1, "Ag").y;
            DrawPortfolioIcon(list, entry.icon, ImVec2(x + size * 0.5f, (min.y + max.y) * 0.5f),
                              entry.color != 0 ? opaque(entry.color) : palette.onSurfaceMedium,
                              Typography::instance().iconFont(0), size);
            x += size + sm;
        }
        // The dot marks changes that are not committed yet. Only the selected group can have them,
        // since there is one edit state for all groups.
        if (selected && !clean) {
            list->AddCircleFilled(ImVec2(x + 3.5f * d, nameCentre), 3.5f * d, palette.warning);
            x += 7 * d + xs;
        }
        // The selected row follows the name as it is typed; the other rows show what is stored. A
        // blank name is replaced by a dimmed placeholder.
        const std::string label = selected ? TrimmedEditName(edit) : entry.label;
        const std::string name = cutToFit(TypeStyle::Body2, label.empty() ? tr("portfolio_new_entry") : label,
                                          max.x - 36 * d - x);
        DrawPageText(list, TypeStyle::Body2, ImVec2(x, nameCentre - PageTextSize(TypeStyle::Body2, name).y * 0.5f),
                     label.empty() ? palette.onSurfaceDisabled : palette.onSurface, name);
        // Total and address count come from the stored entry, also for the selected row, so newly
        // picked addresses count here only after a commit.
        char totals[96];
        std::snprintf(totals, sizeof totals, "%.4f %s \xC2\xB7 %d", PortfolioGroupTotal(entry, state.addresses), "ZNTA",
                      static_cast<int>(entry.addresses.size()));
        const float captionCentre = min.y + 0.56f * rowHeight + 4 * d;
        DrawPageText(list, TypeStyle::Caption,
                     ImVec2(x, captionCentre - PageTextSize(TypeStyle::Caption, totals).y * 0.5f),
                     palette.onSurfaceMedium, totals);

        const bool armed = edit.pendingDelete == index;
        // Clicks on the glyph are handled inside this branch, so a glyph that is not drawn cannot
        // arm or delete anything.
        if (selected || hovered || armed) {
            PackedColor color = armed || overDelete ? palette.error : palette.onSurfaceMedium;
            // On a dark surface the armed colour is mixed 35% towards white: 0.35 * 255 = 89.25 is
            // added to 65% of each channel. A channel of 100 becomes 154, and 255 stays 255. Alpha
            // is carried over unchanged.
            if (armed && surfaceIsDark()) {
                const auto lift = [](PackedColor c, int shift) {
                    const float channel = static_cast<float>((c >> shift) & 0xFF);
                    return static_cast<PackedColor>(std::lround(std::min(255.0f, 0.65f * channel + 89.25f))) << shift;
                };
                color = (color & 0xFF000000u) | lift(color, 0) | lift(color, 8) | lift(color, 16);
            }
            centredGlyph(list, deleteFont, armed ? kConfirmGlyph : kTrashGlyph, deleteCentre, color);
            if (overDelete) {
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                // Pointing at another row's glyph disarms the earlier one, so at most one group is
                // armed at a time.
                if (edit.pendingDelete >= 0 && !armed) edit.pendingDelete = -1;
                if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                    // `armed` was read before this click, so the click that arms a row cannot also
                    // confirm it; deletion takes a second press.
                    if (armed) {
                        confirmed = index;
                    } else {
                        edit.pendingDelete = index;
                    }
                }
            }
        }
        ImGui::PopID();
    }
    if (!anyVisible) {
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("portfolio_no_entries"));
        // Without a visible row no click was recorded, so leaving here skips no pending action.
        return;
    }
    // Clicking the group that is already selected does nothing; reloading it would throw away the
    // changes in progress. For another group the commit has to precede the load.
    if (clicked >= 0 && clicked != edit.selected) {
        CommitPortfolioEdit(edit, settings, hash);
        LoadPortfolioEdit(edit, settings, clicked);
        edit.pendingDelete = -1;
    }
    if (confirmed >= 0) {
        deleteGroup(edit, settings, hash, confirmed);
        edit.pendingDelete = -1;
    }
    // A click on the free space of the list cancels the armed deletion. Row clicks are left out,
    // because the press that arms a row would otherwise disarm it at once.
    if (ImGui::IsWindowHovered() && !anyRowHovered && !ImGui::IsAnyItemActive() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        edit.pendingDelete = -1;
    }
}

// The card at the top of the detail: the group as the panel will show it, from the edit.
void renderPreviewCard(const PortfolioEditState& edit, const WalletState& state) {
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float xs = PortfolioGap('x');
    const float sm = PortfolioGap('s');
    const float md = PortfolioGap('m');
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float titleSize = PageTextSize(TypeStyle::Subtitle1, "Ag").y;
    const float captionSize = PageTextSize(TypeStyle::Caption, "Ag").y;
    // Two text lines with `xs` between them and `md` above and below. The height depends on fonts
    // and spacing only, so the card does not jump when texts come and go.
    const float height = 2 * md + titleSize + xs + captionSize;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, min.y + height);
    DrawGlassPanel(list, min, max, GlassPanelSpec{10 * d, 22, 40, 1.0f});
    if (edit.color != 0) {
        // An outline opacity that maps to zero alpha skips the rectangle altogether.
        const int alpha = PortfolioOutlineAlpha(edit.outline);
        if (alpha > 0) list->AddRect(min, max, WithAlpha(opaque(edit.color), alpha), 10 * d, 0, 2 * d);
    }
    // The sparkline applies to the two market price bases only. The basis is tested as well as the
    // flag, because showSparkline keeps its value when the user changes to another basis.
    const bool marketBasis = edit.basis == static_cast<int>(PortfolioPriceBasis::Usd) ||
                             edit.basis == static_cast<int>(PortfolioPriceBasis::Btc);
    if (edit.showSparkline && marketBasis) {
        const std::vector<double> series = downsampleChartSeries(state.market, edit.range);
        std::vector<ImVec2> points;
        // The line is kept in the lower part of the card, from 46% of its height down to 0.6 * md
        // above the bottom edge, and is drawn before the texts so that they lie over it.
        if (BuildSparklinePoints(series, ImVec2(min.x + md, min.y + 0.46f * height), ImVec2(max.x - md, max.y - 0.6f * md),
                                 points)) {
            // The ends of the series are read only after the points could be built. An unchanged
            // value counts as a rise, so 5.0 to 5.0 is drawn in the success colour.
            const PackedColor color = series.back() >= series.front() ? palette.success : palette.error;
            list->AddPolyline(points.data(), static_cast<int>(points.size()), WithAlpha(color, 80), 0, 1.2f * d);
        }
    }
    const float lineCentre = min.y + md + titleSize * 0.5f;
    float x = min.x + md;
    if (!edit.icon.empty()) {
        DrawPortfolioIcon(list, edit.icon, ImVec2(x + titleSize * 0.5f, lineCentre),
                          edit.color != 0 ? opaque(edit.color) : palette.onSurface, Typography::instance().iconFont(0),
                          titleSize);
        x += titleSize + sm;
    }
    // Built from the edit state and not from the stored entry, so changes of basis, price or
    // addresses show before they are committed.
    const PortfolioValueTexts texts = BuildPortfolioValueTexts(edit, state, palette.success, palette.error);
    const float primaryWidth = PageTextSize(TypeStyle::Body2, texts.primary).x;
    const std::string name = TrimmedEditName(edit);
    // The value at the right has priority: its width is measured first and the name is cut to what
    // remains. An empty value text still leaves the `sm` gap.
    const std::string shown = cutToFit(TypeStyle::Subtitle1, name.empty() ? tr("portfolio_group_name") : name,
                                       max.x - md - primaryWidth - sm - x);
    DrawPageText(list, TypeStyle::Subtitle1, ImVec2(x, min.y + md), name.empty() ? palette.onSurfaceDisabled : palette.onSurface,
                 shown);
    if (!texts.primary.empty()) {
        const ImVec2 size = PageTextSize(TypeStyle::Body2, texts.primary);
        DrawPageText(list, TypeStyle::Body2, ImVec2(max.x - md - size.x, lineCentre - size.y * 0.5f), palette.onSurface,
                     texts.primary);
    }
    // The second line is filled from the right. The change takes the edge and moves `right`
    // inwards; without a change the secondary value takes the edge itself.
    const float second = min.y + md + titleSize + xs;
    float right = max.x - md;
    if (!texts.change.empty()) {
        const float width = PageTextSize(TypeStyle::Caption, texts.change).x;
        DrawPageText(list, TypeStyle::Caption, ImVec2(right - width, second), texts.changeColor, texts.change);
        right -= width + sm;
    }
    if (!texts.secondary.empty()) {
        const float width = PageTextSize(TypeStyle::Caption, texts.secondary).x;
        DrawPageText(list, TypeStyle::Caption, ImVec2(right - width, second), palette.onSurfaceDisabled, texts.secondary);
    }
    // Draw list calls do not move the layout cursor, so this reserves the card's area for the
    // widgets that follow.
    ImGui::Dummy(ImVec2(max.x - min.x, height));
}

void renderPriceSection(PortfolioEditState& edit) {
    const float sm = PortfolioGap('s');
    // The position in this array is stored as edit.basis and compared with the PortfolioPriceBasis
    // values below, so the order here must match that enum.
    const char* bases[] = {"portfolio_price_usd", "portfolio_price_btc", "portfolio_price_znta", "portfolio_price_manual"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::RadioButton(tr(bases[i]), edit.basis == i)) edit.basis = i;
    }
    if (edit.basis == static_cast<int>(PortfolioPriceBasis::Manual)) {
        ImGui::SetNextItemWidth(0.62f * ImGui::GetContentRegionAvail().x - sm);
        // A typed negative, infinite or not-a-number price becomes 0, for example -2.5 becomes 0.
        // The test runs only in frames where the field changed the value.
        if (ImGui::InputDouble("##pfManPrice", &edit.manualPrice, 0, 0, "%.6f") &&
            (!std::isfinite(edit.manualPrice) || edit.manualPrice < 0)) {
            edit.manualPrice = 0;
        }
        ImGui::SameLine(0, sm);
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##pfManCcy", tr("portfolio_currency"), edit.currency, sizeof edit.currency);
    }
    ImGui::Dummy(ImVec2(0, sm));
    ImGui::TextUnformatted(tr("portfolio_show"));
    // Options that do not apply are greyed out but not cleared, so they come back as they were
    // when the user returns to a basis that supports them.
    const bool coinOnly = edit.basis == static_cast<int>(PortfolioPriceBasis::Coin);
    const bool market = edit.basis == static_cast<int>(PortfolioPriceBasis::Usd) ||
                        edit.basis == static_cast<int>(PortfolioPriceBasis::Btc);
    ImGui::Checkbox("ZNTA", &edit.showCoin);
    ImGui::SameLine();
    ImGui::BeginDisabled(coinOnly);
    ImGui::Checkbox(tr("portfolio_show_value"), &edit.showValue);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!market);
    ImGui::Checkbox(tr("portfolio_show_24h"), &edit.show24h);
    ImGui::SameLine();
    ImGui::Checkbox(tr("portfolio_show_sparkline"), &edit.showSparkline);
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(0, sm));
    const char* ranges[] = {"portfolio_spark_min", "portfolio_spark_hour", "portfolio_spark_day", "portfolio_spark_week",
                            "portfolio_spark_month"};
    // The range matters only for a sparkline that is both wanted and possible. The index of the
    // button is the range number given to downsampleChartSeries, so the order of the keys carries
    // meaning.
    ImGui::BeginDisabled(!(edit.showSparkline && market));
    for (int i = 0; i < 5; ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::RadioButton(tr(ranges[i]), edit.range == i)) edit.range = i;
    }
    ImGui::EndDisabled();
}

// Closes a region opened with BeginScrollFadeChild.
void endScrollFadeChild(ImDrawList* list) {
    // Has to be the last command in the region's own draw list: it makes the renderer restore its
    // normal state, so the fade's state does not reach what is drawn afterwards. The two EndChild
    // calls and the style pops then unwind the begin call in reverse; call this once for each
    // region.
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::EndChild();
}

}  // namespace

void DrawPortfolioIcon(ImDrawList* list, const std::string& name, const ImVec2& centre, PackedColor color, ImFont* font,
                       float size) {
    if (name.empty() || !FindAvatarIcon(name)) return;
    // Only "pickaxe" is let through with a null `font`, so DrawAvatarIconGlyph can receive null
    // together with that name.
    if (!font && name != "pickaxe") return;
    DrawAvatarIconGlyph(list, name, centre, color, font, size);
}

// Changes only the shared edit state, so the preview card and the group list's unsaved mark react,
// while the stored entry waits for a commit. A colour of 0 stands for none throughout.
void RenderPortfolioAppearanceEditor() {
    PortfolioEditState& edit = PortfolioEdit();
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float sm = PortfolioGap('s');
    ImDrawList* list = ImGui::GetWindowDrawList();

    ImGui::TextUnformatted(tr("portfolio_color"));
    const float swatch = 22 * d;
    const float step = swatch + 5 * d;
    const ImVec2 rowStart = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The custom swatch is pinned to the right end, with 4 * d kept free for its selection ring,
    // which reaches just past the swatch. On a very narrow row it stops one swatch width from the
    // left, so it does not cover the no-colour swatch.
    const float customX = std::max(width - swatch - 4 * d, swatch);
    // Draws one swatch at an offset from the row start and returns whether it was clicked and
    // hovered. Positions are absolute, so the order of the calls does not affect the layout.
    // `color` is ignored when `custom` is set.
    const auto swatchAt = [&](float x, const char* id, std::uint32_t color, bool custom) {
        ImGui::SetCursorScreenPos(ImVec2(rowStart.x + x, rowStart.y));
        const bool clicked = ImGui::InvisibleButton(id, ImVec2(swatch, swatch));
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 centre(rowStart.x + x + swatch * 0.5f, rowStart.y + swatch * 0.5f);
        const float radius = 0.4f * swatch;
        // The custom swatch is current for a colour that IsCustomPortfolioColor accepts, and then
        // shows that colour; otherwise it shows a plus sign.
        const bool current = custom ? IsCustomPortfolioColor(edit.color) : edit.color == color;
        if (custom) {
            if (IsCustomPortfolioColor(edit.color)) {
                list->AddCircleFilled(centre, radius, opaque(edit.color));
            } else {
                const float arm = 0.18f * swatch;
                list->AddCircle(centre, radius, palette.onSurfaceMedium, 0, 1.5f * d);
                list->AddLine(ImVec2(centre.x - arm, centre.y), ImVec2(centre.x + arm, centre.y), palette.onSurfaceMedium, 1.5f * d);
                list->AddLine(ImVec2(centre.x, centre.y - arm), ImVec2(centre.x, centre.y + arm), palette.onSurfaceMedium, 1.5f * d);
            }
        } else if (color == 0) {
            list->AddCircle(centre, radius, palette.onSurfaceMedium, 0, 1.5f * d);
        } else {
            list->AddCircleFilled(centre, radius, opaque(color));
        }
        if (current) {
            list->AddCircle(centre, 11 * d, palette.onSurface, 0, 2 * d);
        } else if (hovered) {
            list->AddCircle(centre, 11 * d, WithAlpha(palette.onSurface, 120), 0, 1.5f * d);
        }
        return std::pair{clicked, hovered};
    };
    if (swatchAt(0, "##pfNoColor", 0, false).first) edit.color = 0;
    // 25 must not exceed the length of kPortfolioColors.
    for (int i = 0; i < 25; ++i) {
        const float x = static_cast<float>(i + 1) * step;
        // The row does not wrap: palette colours that would touch the custom swatch are left out.
        // At scale 1 and a width of 400, customX is 374 and swatches start at 27, 54 and so on;
        // the one at 324 fits, the one at 351 does not, so 12 are shown.
        if (x + swatch > customX - 5 * d) break;
        ImGui::PushID(i);
        if (swatchAt(x, "##pfSwatch", kPortfolioColors[i], false).first) edit.color = kPortfolioColors[i];
        ImGui::PopID();
    }
    const auto [customClicked, customHovered] = swatchAt(customX, "##pfCustom", 0, true);
    if (customHovered) ThemedTooltip("%s", tr("portfolio_custom_color"));
    if (customClicked) {
        // The picker starts from the group's colour, or from the first palette colour when it has
        // none.
        const ImVec4 start = ImGui::ColorConvertU32ToFloat4(edit.color != 0 ? opaque(edit.color) : kPortfolioColors[0]);
        edit.customRgb[0] = start.x;
        edit.customRgb[1] = start.y;
        edit.customRgb[2] = start.z;
        ImGui::OpenPopup("##pfCustomColor");
    }
    if (ImGui::BeginPopup("##pfCustomColor")) {
        // While the popup is open the colour is written back every frame, not only after a change.
        // Opening it for a group without a colour therefore gives the group one at once.
        ImGui::ColorPicker3("##pfpick", edit.customRgb,
                            ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoSidePreview);
        const auto channel = [](float value) { return static_cast<ImU32>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
        // Channels are clamped and rounded, so 0.5 becomes 128. The fixed alpha of 255 keeps a
        // picked black at a non-zero value, distinct from the 0 that means no colour.
        edit.color = IM_COL32(channel(edit.customRgb[0]), channel(edit.customRgb[1]), channel(edit.customRgb[2]), 255);
        ImGui::EndPopup();
    }
    // The swatches moved the cursor freely; this puts it below the row and lets the empty item
    // register the row's width with the layout.
    ImGui::SetCursorScreenPos(ImVec2(rowStart.x, rowStart.y + swatch));
    ImGui::Dummy(ImVec2(width, 0));

    ImGui::BeginDisabled(edit.color == 0);
    ImGui::TextUnformatted(tr("portfolio_outline_opacity"));
    ImGui::SetNextItemWidth(-1);
    ImGui::SliderInt("##pfOutlineOpacity", &edit.outline, 0, 100, "%d%%");
    // A slider also accepts typed numbers through Ctrl+click, and those can lie outside its range:
    // 250 is brought back to 100.
    edit.outline = std::clamp(edit.outline, 0, 100);
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(0, sm));

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(tr("portfolio_icon"));
    ImGui::SameLine();
    const float searchWidth = std::min(200 * d, ImGui::GetContentRegionAvail().x);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - searchWidth));
    ImGui::SetNextItemWidth(searchWidth);
    ImGui::InputTextWithHint("##pfIconSearch", tr("portfolio_search_icons"), edit.iconSearch, sizeof edit.iconSearch);

    ScrollFadeState& gridFade = CurrentPageStates().get<PortfolioFades>().grid;
    ImDrawList* grid = BeginScrollFadeChild("##pfIconGrid", gridFade, ImVec2(sm, sm), d);
    // The candidates follow the search text. An empty name among them is the choice of no icon; it
    // gets a struck-through circle and its own tooltip.
    const std::vector<std::string> names = PortfolioIconCandidates(edit.iconSearch);
    const PortfolioIconGrid layout = ComputePortfolioIconGrid(ImGui::GetContentRegionAvail().x, d);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImFont* iconFont = Typography::instance().iconFont(3);
    if (!iconFont) iconFont = PageStyleFont(TypeStyle::H3);
    const float pitch = layout.cell + layout.gap;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        // Cells are filled row by row: with 8 columns, candidate 10 lands in row 1, column 2. The
        // layout must have at least one column, as it is used as a divisor here and below.
        const int row = static_cast<int>(k) / layout.columns;
        const int column = static_cast<int>(k) % layout.columns;
        const ImVec2 min(start.x + layout.indent + static_cast<float>(column) * pitch, start.y + static_cast<float>(row) * pitch);
        const ImVec2 max(min.x + layout.cell, min.y + layout.cell);
        ImGui::SetCursorScreenPos(min);
        ImGui::PushID(static_cast<int>(k));
        // The choice is stored before the cell is painted, so the clicked cell is highlighted in
        // the same frame.
        if (ImGui::InvisibleButton("##pfIcon", ImVec2(layout.cell, layout.cell))) edit.icon = name;
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const bool current = name == edit.icon;
        if (current) {
            grid->AddRectFilled(min, max, WithAlpha(palette.primary, 40), 6 * d);
            grid->AddRect(min, max, WithAlpha(palette.primary, 120), 6 * d, 0, 1.5f * d);
        } else if (hovered) {
            grid->AddRectFilled(min, max, IM_COL32(255, 255, 255, 20), 6 * d);
        }
        const PackedColor color = current ? palette.primary : hovered ? palette.onSurface : palette.onSurfaceMedium;
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        if (name.empty()) {
            const float radius = 0.26f * layout.cell;
            // Moving 0.7 of the radius along both axes ends the stroke almost exactly on the
            // circle, since 0.7 * 1.414 is about 0.99.
            const float reach = 0.7f * radius;
            grid->AddCircle(centre, radius, color, 0, 1.5f * d);
            grid->AddLine(ImVec2(centre.x - reach, centre.y + reach), ImVec2(centre.x + reach, centre.y - reach), color, 1.5f * d);
        } else {
            DrawPortfolioIcon(grid, name, centre, color, iconFont, 0.5f * layout.cell);
        }
        if (hovered) ThemedTooltip("%s", name.empty() ? tr("portfolio_no_icon") : name.c_str());
    }
    // Rounds up to full rows: 20 icons in 8 columns make (20 + 7) / 8 = 3. The cells were placed
    // by hand, so the empty item below gives the region its scroll height; without candidates that
    // height is 0.
    const int rows = (static_cast<int>(names.size()) + layout.columns - 1) / layout.columns;
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(1, std::max(0.0f, static_cast<float>(rows) * pitch - layout.gap)));
    endScrollFadeChild(grid);
}

// Filters the wallet's addresses, sorts them and lets the user pick from them. Picks are kept as
// address strings in edit.addresses, so they outlast changes of the filter and of the wallet's
// address list.
void RenderPortfolioAddressPicker(MarketPageHost& host) {
    PortfolioEditState& edit = PortfolioEdit();
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float xs = PortfolioGap('x');
    const float sm = PortfolioGap('s');
    const float md = PortfolioGap('m');
    const float lg = PortfolioGap('l');

    const std::string picked = formatText(tr("portfolio_addresses_sel"), static_cast<int>(edit.addresses.size()));
    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, picked.c_str());
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##pfSearch", tr("portfolio_search"), edit.addressSearch, sizeof edit.addressSearch);
    ImGui::Dummy(ImVec2(0, xs));

    // Filter row: the type selector at the left, Select all, Clear and Funded at the right.
    const float rowHeight = std::max(26 * d, ImGui::GetFontSize() + 2 * sm);
    // Has to agree with the FramePadding pushed below, which uses the same `lg` on both sides;
    // otherwise the right-aligned buttons would not end at the row's edge.
    const auto buttonWidth = [&](const char* text) { return ImGui::CalcTextSize(text).x + 2 * lg; };
    const float checkWidth = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                             ImGui::CalcTextSize(tr("portfolio_funded")).x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float rightWidth = buttonWidth(tr("portfolio_select_shown")) + buttonWidth(tr("portfolio_clear_sel")) + checkWidth +
                             2 * spacing;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The type selector takes what the right-hand controls leave, within limits. At scale 1, 900
    // wide with 420 for the controls and a gap of 12 leaves 468, which is capped at 360.
    const float segmentWidth = std::clamp(width - rightWidth - md, 160 * d, 360 * d);
    const char* types[] = {tr("portfolio_select_all"), tr("shielded"), tr("transparent")};
    const int type = SegmentedControl(ImGui::GetWindowDrawList(), ImVec2(row.x, row.y + (rowHeight - 26 * d) * 0.5f),
                                      segmentWidth, 26 * d, types, 3, std::clamp(edit.typeFilter, 0, 2),
                                      PageStyleFont(TypeStyle::Caption), "##pftf", 0);
    // A negative result means no segment was pressed, and the filter stays. The numbers follow the
    // order of `types`: 0 all, 1 shielded, 2 transparent, as tested in the loop below.
    if (type >= 0) edit.typeFilter = type;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 12 * d);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(lg, sm));
    const float buttonHeight = ImGui::GetFontSize() + 2 * sm;
    ImGui::SetCursorScreenPos(ImVec2(row.x + width - rightWidth, row.y + (rowHeight - buttonHeight) * 0.5f));
    // Only remembered here, because the addresses it applies to are worked out further down, from
    // the filters as they stand after this row.
    const bool selectShown = ImGui::Button(tr("portfolio_select_shown"));
    ImGui::SameLine();
    // Empties the whole selection, including picks that the current filters hide.
    if (ImGui::Button(tr("portfolio_clear_sel"))) edit.addresses.clear();
    ImGui::PopStyleVar(2);
    ImGui::SameLine();
    // The checkbox is drawn after the button padding was popped, so it has a different height and
    // is centred in the row separately.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row.y + (rowHeight - ImGui::GetFrameHeight()) * 0.5f));
    ImGui::Checkbox(tr("portfolio_funded"), &edit.fundedOnly);
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + rowHeight));
    ImGui::Dummy(ImVec2(width, xs));

    const WalletState& state = host.state();
    // Points into state.addresses and is used only within this call; the pointers must not be kept
    // beyond the frame.
    std::vector<const AddressInfo*> shown;
    for (const AddressInfo& address : state.addresses) {
        if (edit.typeFilter == 1 && address.type != "shielded") continue;
        if (edit.typeFilter == 2 && address.type != "transparent") continue;
        // Counts as funded only above 1e-9, so rounding residue is treated as empty while
        // 0.00000001 still passes. The negated test also drops a balance that is not a number.
        if (edit.fundedOnly && !(address.balance > 1e-9)) continue;
        // Address and label are joined with a space and searched together, so a match in either is
        // enough.
        if (edit.addressSearch[0] &&
            !util::containsIgnoreCase(address.address + " " + host.addressLabel(address.address), edit.addressSearch)) {
            continue;
        }
        shown.push_back(&address);
    }
    const auto isPicked = [&](const std::string& address) {
        return std::find(edit.addresses.begin(), edit.addresses.end(), address) != edit.addresses.end();
    };
    // Picked addresses come first, then larger balances: picked 1 and 3 with unpicked 50 give 3,
    // 1, 50. Equal rows keep the wallet's order, so they do not swap places from frame to frame.
    std::stable_sort(shown.begin(), shown.end(), [&](const AddressInfo* a, const AddressInfo* b) {
        const bool pa = isPicked(a->address);
        const bool pb = isPicked(b->address);
        if (pa != pb) return pa;
        return a->balance > b->balance;
    });
    // Adds to the selection and does not replace it: earlier picks outside the filter stay, and
    // the test avoids duplicates. The rows were sorted already, so new picks move to the top in
    // the next frame.
    if (selectShown) {
        for (const AddressInfo* address : shown) {
            if (!isPicked(address->address)) edit.addresses.push_back(address->address);
        }
    }

    ScrollFadeState& listFade = CurrentPageStates().get<PortfolioFades>().list;
    ImDrawList* list = BeginScrollFadeChild("##pfAddrList", listFade, ImVec2(md, sm), d);
    if (shown.empty()) {
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("portfolio_no_addr_match"));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2 * d));
    const float lineHeight = std::max(PageTextSize(TypeStyle::Body2, "Ag").y + sm, 26 * d);
    // Holds a copy of the clicked address until the loop is done, so the selection does not change
    // while its rows are being drawn.
    std::string toggled;
    for (const AddressInfo* address : shown) {
        // Identified by address and not by row number, so a press still belongs to its address if
        // the sort order changes before the release.
        ImGui::PushID(address->address.c_str());
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, min.y + lineHeight);
        if (ImGui::InvisibleButton("##pfAddr", ImVec2(max.x - min.x, lineHeight))) toggled = address->address;
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const bool on = isPicked(address->address);
        if (on) {
            list->AddRectFilled(min, max, WithAlpha(palette.primary, 22), 4 * d);
        } else if (hovered) {
            list->AddRectFilled(min, max, IM_COL32(255, 255, 255, 14), 4 * d);
        }
        const float midY = (min.y + max.y) * 0.5f;
        float x = min.x + sm;
        const float box = 15 * d;
        const ImVec2 boxMin(x, midY - box * 0.5f);
        const ImVec2 boxMax(x + box, midY + box * 0.5f);
        if (on) {
            list->AddRectFilled(boxMin, boxMax, palette.primary, 3 * d);
            const ImVec2 tick[3] = {ImVec2(boxMin.x + 0.22f * box, boxMin.y + 0.5f * box),
                                    ImVec2(boxMin.x + 0.42f * box, boxMin.y + 0.75f * box),
                                    ImVec2(boxMin.x + 0.8f * box, boxMin.y + 0.22f * box)};
            list->AddPolyline(tick, 3, IM_COL32(255, 255, 255, 255), 0, 1.6f * d);
        } else {
            list->AddRect(boxMin, boxMax, WithAlpha(palette.onSurface, 120), 3 * d, 0, 1.2f * d);
        }
        x += box + sm;
        // Any type other than "shielded" gets the T badge.
        const bool shielded = address->type == "shielded";
        const PackedColor badge = shielded ? palette.success : palette.warning;
        const char* letter = shielded ? "Z" : "T";
        const ImVec2 letterSize = PageTextSize(TypeStyle::Caption, letter);
        list->AddRectFilled(ImVec2(x, midY - letterSize.y * 0.5f - 2 * d),
                            ImVec2(x + letterSize.x + 8 * d, midY + letterSize.y * 0.5f + 2 * d), WithAlpha(badge, 40), 4 * d);
        DrawPageText(list, TypeStyle::Caption, ImVec2(x + 4 * d, midY - letterSize.y * 0.5f), badge, letter);
        x += letterSize.x + 8 * d + sm;
        const std::string icon = host.addressIcon(address->address);
        // Checked before drawing so that the text moves right only when there is an icon to make
        // room for.
        if (FindAvatarIcon(icon)) {
            const float size = PageTextSize(TypeStyle::Caption, "Ag").y;
            DrawPortfolioIcon(list, icon, ImVec2(x + size * 0.5f, midY), palette.onSurfaceMedium,
                              Typography::instance().iconFont(0), size);
            x += size + sm;
        }

        char balance[32];
        // The balance is measured and placed before the label, because its left edge limits how
        // wide the label may be.
        std::snprintf(balance, sizeof balance, "%.4f", address->balance);
        const ImVec2 balanceSize = PageTextSize(TypeStyle::Caption, balance);
        const float balanceLeft = max.x - sm - balanceSize.x;
        DrawPageText(list, TypeStyle::Caption, ImVec2(balanceLeft, midY - balanceSize.y * 0.5f),
                     address->balance > 1e-9 ? palette.onSurface : palette.onSurfaceDisabled, balance);
        // An address without a label is shown by its shortened text, which is then cut further if
        // the row is still too narrow.
        const std::string label = host.addressLabel(address->address);
        const std::string text = cutToFit(TypeStyle::Body2, label.empty() ? util::truncateMiddle(address->address, 22) : label,
                                          balanceLeft - sm - x);
        DrawPageText(list, TypeStyle::Body2, ImVec2(x, midY - PageTextSize(TypeStyle::Body2, text).y * 0.5f),
                     on ? palette.onSurface : palette.onSurfaceMedium, text);
    }
    ImGui::PopStyleVar();
    endScrollFadeChild(list);
    if (!toggled.empty()) {
        if (isPicked(toggled)) {
            // Removes every entry equal to the address, so one click unpicks it even if it is
            // stored more than once.
            std::erase(edit.addresses, toggled);
        } else {
            edit.addresses.push_back(toggled);
        }
    }
}

// Called each frame and returns at once unless edit.open is set and settings exist. It resets
// edit.open itself when the dialog closes.
void RenderPortfolioManager(MarketPageHost& host) {
    PortfolioEditState& edit = PortfolioEdit();
    Settings* settings = host.settings();
    if (!edit.open || !settings) return;
    const std::string hash = host.walletHash();
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float sm = PortfolioGap('s');
    const float md = PortfolioGap('m');
    const float lg = PortfolioGap('l');

    // A selection that left the visible groups moves to the first visible one.
    if (edit.selected >= 0 && (static_cast<std::size_t>(edit.selected) >= settings->portfolio_entries.size() ||
                               !IsPortfolioEntryVisible(settings->portfolio_entries[static_cast<std::size_t>(edit.selected)], hash))) {
        // Runs before anything uses the index, as the entries or the wallet may have changed since
        // the last frame. The old edit is replaced without a commit, since its index no longer
        // stands for a group on show.
        LoadPortfolioEdit(edit, *settings, FirstVisiblePortfolioEntry(*settings, hash));
    }

    // The dialog itself, the Close button and Escape all clear this flag, and the block at the end
    // handles them alike.
    bool open = true;
    OverlayDialogOptions options;
    options.title = tr("portfolio_manage_title");
    options.open = &open;
    options.kind = 1;
    options.width = 1120;
    options.height = 760;
    options.idSuffix = "pf";
    if (BeginOverlayDialog(options)) {
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        // Leaves 56 * d plus a gap for the Close button below. At scale 1 with 700 available and a
        // gap of 8, both columns get 636; the area does not go below 120.
        const float areaHeight = std::max(avail.y - 56 * d - sm, 120.0f);
        const float leftWidth = std::clamp(avail.x * 0.28f, 240 * d, 320 * d);
        const float rightWidth = std::max(avail.x - leftWidth - lg, 1.0f);
        const bool selectedValid = edit.selected >= 0 && static_cast<std::size_t>(edit.selected) < settings->portfolio_entries.size();
        // No selection counts as clean. The value is taken before the widgets run, so the unsaved
        // mark, Revert and Save follow a change one frame later.
        const bool clean = edit.selected < 0 ||
                           (selectedValid && PortfolioEditMatches(edit, settings->portfolio_entries[static_cast<std::size_t>(edit.selected)]));

        ImGui::BeginGroup();
        ImGui::BeginChild("##pfMasterList", ImVec2(leftWidth, std::max(areaHeight - 34 * d - sm, 48.0f)), false);
        renderGroupList(edit, *settings, host.state(), hash, clean);
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(0, sm - ImGui::GetStyle().ItemSpacing.y));
        // Without a wallet hash a new group would have no scope. The hover test below needs
        // AllowWhenDisabled, because ImGui does not report disabled items as hovered by default.
        ImGui::BeginDisabled(hash.empty());
        if (TactileButton(tr("portfolio_add_entry"), ImVec2(leftWidth, 34 * d))) addGroup(edit, *settings, hash);
        ImGui::EndDisabled();
        if (hash.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ThemedTooltip("%s", tr("portfolio_wallet_loading"));
        }
        ImGui::EndGroup();
        ImGui::SameLine(0, lg);

        ImGui::BeginChild("##pfDetail", ImVec2(rightWidth, areaHeight), false);
        // Read again here and not taken from above, because the list or the Add button may have
        // changed the selection earlier in this frame.
        if (edit.selected < 0) {
            const char* text = tr("portfolio_detail_empty");
            const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            DrawPageText(ImGui::GetWindowDrawList(), TypeStyle::Caption,
                         ImVec2(at.x + (rightWidth - size.x) * 0.5f, at.y + 0.42f * areaHeight), palette.onSurfaceDisabled, text);
        } else {
            // Keeps the Revert and Save row outside the scrolling body, so the buttons stay in
            // place whatever section is open.
            const float bodyHeight = std::max(ImGui::GetContentRegionAvail().y - 34 * d - md, 80 * d);
            ImGui::BeginChild("##pfDetailBody", ImVec2(0, bodyHeight), false, ImGuiWindowFlags_NoScrollbar);
            renderPreviewCard(edit, host.state());
            ImGui::Dummy(ImVec2(0, sm - ImGui::GetStyle().ItemSpacing.y));
            ImGui::SetNextItemWidth(-1);
            ImGui::InputTextWithHint("##pfLabel", tr("portfolio_group_name"), edit.name, sizeof edit.name);
            ImGui::Dummy(ImVec2(0, sm - ImGui::GetStyle().ItemSpacing.y));
            const char* sections[] = {tr("portfolio_appearance"), tr("portfolio_price"), tr("portfolio_addresses_hdr")};
            const float segmentWidth = ImGui::GetContentRegionAvail().x;
            const int section = SegmentedControl(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), segmentWidth, 30 * d,
                                                 sections, 3, std::clamp(edit.section, 0, 2), PageStyleFont(TypeStyle::Body2),
                                                 "##pfseg", 0);
            // The section number follows the order of `sections` and picks the renderer below. It
            // is part of the edit state and not of the dialog.
            if (section >= 0) edit.section = section;
            ImGui::Dummy(ImVec2(0, md - ImGui::GetStyle().ItemSpacing.y));
            if (edit.section == 0) {
                RenderPortfolioAppearanceEditor();
            } else if (edit.section == 1) {
                renderPriceSection(edit);
            } else {
                RenderPortfolioAddressPicker(host);
            }
            ImGui::EndChild();

            // The refusal is a text table key, empty when the edit may be saved. It blocks Save
            // and becomes its tooltip.
            const std::string refusal = PortfolioEditRefusal(edit);
            // Two buttons of 104 and a gap: 216 at scale 1 with a gap of 8. The offset is held at
            // 0 or more, so a narrow column starts them at its left edge.
            const float buttons = 2 * 104 * d + sm;
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - buttons));
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + sm - ImGui::GetStyle().ItemSpacing.y);
            // The outer level disables both buttons when nothing changed; the inner one adds the
            // refusal for Save alone. Revert therefore stays available for an edit that cannot be
            // saved.
            ImGui::BeginDisabled(clean);
            if (TactileButton(tr("portfolio_revert"), ImVec2(104 * d, 34 * d))) LoadPortfolioEdit(edit, *settings, edit.selected);
            ImGui::SameLine(0, sm);
            ImGui::BeginDisabled(!refusal.empty());
            if (TactileButton(tr("portfolio_save"), ImVec2(104 * d, 34 * d))) CommitPortfolioEdit(edit, *settings, hash);
            ImGui::EndDisabled();
            if (!refusal.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
                ThemedTooltip("%s", tr(refusal.c_str()));
            }
            ImGui::EndDisabled();
        }
        ImGui::EndChild();

        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - 120 * d));
        if (TactileButton(tr("portfolio_close"), ImVec2(120 * d, 40 * d))) open = false;
        // While any popup is open, such as the colour picker, Escape is not taken as closing the
        // dialog.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) {
            open = false;
        }
        EndOverlayDialog();
    }
    // Every way of closing commits the edit, so leaving is not a way to discard changes; that is
    // what Revert does. The commit can run with no group selected. Disarming here keeps a
    // half-confirmed deletion from waiting when the dialog is opened again.
    if (!open) {
        CommitPortfolioEdit(edit, *settings, hash);
        edit.open = false;
        edit.pendingDelete = -1;
    }
}

}  // namespace zentara::ui
