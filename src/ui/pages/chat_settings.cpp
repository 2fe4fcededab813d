// The chat settings panel (emoji style, bubbles, density, text size, poll rate, timestamps,
// Enter-sends) and its preview of three sample messages.
#include <algorithm>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/chat_layout.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "ui/pages/chat_page.h"

namespace zentara::ui {

namespace {

// Draws the chat options as rows of ImGui controls and writes a changed value to Settings, then
// paints sample bubbles from those same values. RenderChatSettingsPanel fills two sections, side
// by side when there is room; labelledRow places each right-aligned control, and segmented and
// slider build on it. In card mode the controls are laid out first, the glass panels go behind
// them once the height is known, and the preview comes last, so it shows a change in the same
// frame. Both render functions do nothing without settings.
struct RowLayout {
    float rowGap = 10.0f;
    float controlWidth = 250.0f;
    float s = 1.0f;
    float columnX = 0.0f;
    float columnWidth = 0.0f;
};

// ImGui's hover test looks at the item submitted last, so this has to follow its control directly.
// The text goes in as an argument to "%s", so a percent sign in a translation is not read as a
// format.
void tooltip(const char* key) {
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr(key));
}

// Leaves the cursor and the item width ready for the control the caller submits next. The control
// ends at the column's right edge: with a column of 500 and a control of 250 it starts 250 after
// columnX.
void labelledRow(const RowLayout& row, const char* label) {
    ImGui::Dummy(ImVec2(0, row.rowGap));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    const float target = row.columnX + std::max(row.columnWidth - row.controlWidth, 0.0f);
    // The cursor only moves right, so a label longer than the free space pushes its control along
    // instead of being drawn over.
    if (target > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(target);
    ImGui::SetNextItemWidth(row.controlWidth);
}

// Returns the clicked index, or `current` when nothing was clicked; storing and saving are left to
// the caller. `count` must not be zero, since the width is divided by it. The label doubles as the
// ImGui ID, so two strips in one window need different labels.
int segmented(const RowLayout& row, const char* label, const char* const* items, int count, int current) {
    labelledRow(row, label);
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    const float total = row.controlWidth;
    const float segment = total / static_cast<float>(count);
    const float r = 7.0f * row.s;
    draw->AddRectFilled(origin, ImVec2(origin.x + total, origin.y + h), WithAlpha(palette.onSurface, 0x14), r);
    int result = current;
    ImGui::PushID(label);
    for (int i = 0; i < count; ++i) {
        ImGui::PushID(i);
        const ImVec2 min(origin.x + i * segment, origin.y);
        const ImVec2 max(min.x + segment, origin.y + h);
        ImGui::SetCursorScreenPos(min);
        // ImGui asserts on a button of zero width, hence the minimum of 1.
        if (ImGui::InvisibleButton("##s", ImVec2(std::max(segment, 1.0f), h))) result = i;
        const bool hovered = ImGui::IsItemHovered();
        PackedColor text = palette.onSurfaceMedium;
        if (i == current) {
            // The highlight sits 2 units inside the strip and its corner radius shrinks by the
            // same amount, 7 to 5 at scale 1, so the two curves stay parallel.
            const float inset = 2.0f * row.s;
            draw->AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                                WithAlpha(palette.primary, 0xD2), std::max(r - inset, 1.0f));
            // ImGui's default packing keeps alpha in the top byte: white at 0xEC.
            text = 0xECFFFFFF;
        } else if (hovered) {
            draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 0x1A), r);
        }
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const ImVec2 size = ImGui::CalcTextSize(items[i]);
        // Text that leaves at least 8 units free is centred; longer text starts 4 units in and is
        // clipped at the segment's edge. At scale 1, a 60 wide text in a 125 wide segment starts
        // 32.5 in.
        const float tx = size.x <= segment - 8.0f * row.s ? min.x + (segment - size.x) / 2.0f : min.x + 4.0f * row.s;
        draw->PushClipRect(min, max, true);
        draw->AddText(ImVec2(tx, min.y + (h - size.y) / 2.0f), text, items[i]);
        draw->PopClipRect();
        ImGui::PopID();
    }
    ImGui::PopID();
    // The loop left the cursor at the last segment. Going back and claiming the whole strip with
    // one Dummy lets the layout continue below it, and makes the strip the last item, so a
    // following tooltip() covers all segments.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(total, h));
    return result;
}

void sectionHeading(const char* key, float s) {
    ImGui::Dummy(ImVec2(0, 8.0f * s));
    ImFont* caption = Typography::instance().font(TypeStyle::Caption);
    // A missing caption font falls back to the current one; the pop below repeats the test to keep
    // the font stack balanced.
    if (caption) ImGui::PushFont(caption);
    ImGui::PushStyleColor(ImGuiCol_Text, WithAlpha(GetColorPalette().primary, 0xEB));
    ImGui::TextUnformatted(tr(key));
    ImGui::PopStyleColor();
    if (caption) ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 2.0f * s));
}

// A slider applies its value at once and writes the settings file once, when the drag or the
// typed entry ends.
void slider(Settings& settings, const char* id, float& value, float low, float high, const char* format) {
    // `value` refers to the settings field itself, so a drag takes effect while it is still going
    // on. The flag limits numbers typed into the slider as well.
    if (ImGui::SliderFloat(id, &value, low, high, format, ImGuiSliderFlags_AlwaysClamp)) value = std::clamp(value, low, high);
    if (ImGui::IsItemDeactivatedAfterEdit()) settings.save();
}

}  // namespace

// Builds a printf format for SliderFloat by passing a control character through the translation in
// place of the number, then swapping it for "%.1f". If the marker comes back inside "every ... s",
// the result is "every %.1f s".
std::string ChatPollRateFormat() {
    // The slider prints the number itself; the language's text around it is only ever text.
    constexpr char kNumber = '\x1f';
    const std::string unit = formatText(tr("chat_poll_rate_value"), std::string_view(&kNumber, 1));
    std::string format;
    for (const char c : unit) {
        if (c == kNumber) {
            format += "%.1f";
        } else {
            format += c;
            // A literal percent sign is doubled, or ImGui would take it for the start of another
            // conversion.
            if (c == '%') format += '%';
        }
    }
    return format;
}

// With `card` the panel paints its own glass background and appends the preview; without it only
// the controls are drawn, and a width of zero or less means the space available.
// requestFontRebuild may be empty and is called only when the emoji style changes.
void RenderChatSettingsPanel(Settings* settings, float width, bool card, const std::function<void()>& requestFontRebuild) {
    if (!settings) return;
    const float s = UiScale();
    RowLayout row;
    row.s = s;
    row.controlWidth = 250.0f * s;
    row.rowGap = 10.0f * s;
    float inner = 0.0f;
    float gutter = 24.0f * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 start = ImGui::GetCursorScreenPos();
    float padding = 0.0f;
    float cardGap = 0.0f;
    if (card) {
        padding = s * ResponsiveLayout.cardInnerPadding;
        cardGap = s * ResponsiveLayout.cardGap;
        // The panels belong behind the controls, but their height is known only after the controls
        // are laid out. Controls go to channel 1 now and panels to channel 0 later; ChannelsMerge
        // must close the split.
        draw->ChannelsSplit(2);
        draw->ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + padding));
        ImGui::Indent(padding);
        inner = width - 2.0f * padding;
        // The gutter spans the left panel's right padding, the gap and the right panel's left
        // padding. With width 1000, padding 16 and gap 12 it is 44, each column is (968 - 44) / 2
        // = 462, and each panel is (1000 - 12) / 2 = 494, which is 462 plus two paddings.
        gutter = cardGap + 2.0f * padding;
    } else {
        inner = width > 0.0f ? width : ImGui::GetContentRegionAvail().x;
    }
    const bool twoColumns = inner > 760.0f * s;
    row.columnWidth = twoColumns ? (inner - gutter) / 2.0f : inner;
    row.columnX = ImGui::GetCursorPosX();
    const float sectionTop = ImGui::GetCursorPosY();

    sectionHeading("chat_sec_appearance", s);
    {
        const char* items[] = {tr("chat_emoji_mono"), tr("chat_emoji_color")};
        const int current = settings->chat_emoji_color ? 1 : 0;
        const int chosen = segmented(row, tr("chat_opt_emoji"), items, 2, current);
        tooltip("tt_chat_emoji_style");
        if (chosen != current) {
            settings->chat_emoji_color = chosen == 1;
            settings->save();
            // Asked for after the new style is stored, so a rebuild that reads the setting finds
            // the new value.
            if (requestFontRebuild) requestFontRebuild();
        }
    }
    {
        const char* items[] = {tr("chat_bubble_rounded"), tr("chat_bubble_square"), tr("chat_bubble_minimal")};
        const int chosen = segmented(row, tr("chat_opt_bubble_style"), items, 3, settings->chat_bubble_style);
        tooltip("tt_chat_bubble_style");
        // The result differs from the stored style only after a click. A stored value outside 0 to
        // 2 therefore highlights no segment and stays as it is until the user picks one.
        if (chosen != settings->chat_bubble_style) {
            settings->chat_bubble_style = chosen >= 3 ? 0 : chosen;
            settings->save();
        }
    }
    {
        labelledRow(row, tr("chat_opt_bubble_accent"));
        const char* items[] = {tr("chat_accent_theme"),  tr("chat_accent_blue"),  tr("chat_accent_green"),
                               tr("chat_accent_purple"), tr("chat_accent_amber"), tr("chat_accent_pink")};
        // The combo edits a copy, so the setting changes only on a pick and only to an index from
        // 0 to 5.
        int accent = settings->chat_bubble_accent;
        if (ImGui::Combo("##chat_baccent", &accent, items, 6, -1)) {
            settings->chat_bubble_accent = accent >= 6 || accent < 0 ? 0 : accent;
            settings->save();
        }
        tooltip("tt_chat_bubble_accent");
    }
    {
        const char* items[] = {tr("chat_density_comfortable"), tr("chat_density_compact")};
        const int chosen = segmented(row, tr("chat_opt_density"), items, 2, settings->chat_density);
        tooltip("tt_chat_density");
        if (chosen != settings->chat_density) {
            settings->chat_density = chosen >= 2 ? 0 : chosen;
            settings->save();
        }
    }
    labelledRow(row, tr("chat_opt_font_size"));
    slider(*settings, "##chat_font", settings->chat_font_scale, 0.8f, 1.5f, "%.2fx");
    tooltip("tt_chat_font_size");
    // Kept because the second column starts again at the top; the taller column decides where the
    // content ends.
    const float leftBottom = ImGui::GetCursorPosY();

    if (twoColumns) {
        // The right column returns to the first heading's height. columnX has to be read again
        // after the indent, or labelledRow would align these controls to the left column.
        ImGui::SetCursorPosY(sectionTop);
        ImGui::Indent(row.columnWidth + gutter);
        row.columnX = ImGui::GetCursorPosX();
    }
    sectionHeading("chat_sec_messaging", s);
    labelledRow(row, tr("chat_opt_poll"));
    // The temporary format string lives until the end of this full expression, which covers the
    // slider call.
    slider(*settings, "##chat_poll", settings->chat_poll_rate_sec, 0.5f, 15.0f, ChatPollRateFormat().c_str());
    tooltip("tt_chat_poll_rate");
    {
        const char* items[] = {tr("chat_ts_global_short"), tr("chat_ts_24h"), tr("chat_ts_12h")};
        const int chosen = segmented(row, tr("chat_opt_timestamp"), items, 3, settings->chat_time_format);
        tooltip("tt_chat_timestamp");
        if (chosen != settings->chat_time_format) {
            settings->chat_time_format = chosen >= 3 ? 0 : chosen;
            settings->save();
        }
    }
    ImGui::Dummy(ImVec2(0, 10.0f * s));
    bool enterSends = settings->chat_enter_sends;
    if (ImGui::Checkbox(tr("chat_opt_enter_sends"), &enterSends)) {
        settings->chat_enter_sends = enterSends;
        settings->save();
    }
    tooltip("tt_chat_enter_sends");
    if (twoColumns) {
        ImGui::Unindent(row.columnWidth + gutter);
        ImGui::SetCursorPosY(std::max(leftBottom, ImGui::GetCursorPosY()));
    }
    // No channels were split without a card, so there is nothing to merge.
    if (!card) return;

    const float bottom = ImGui::GetCursorScreenPos().y;
    ImGui::Unindent(padding);
    draw->ChannelsSetCurrent(0);
    const GlassPanelSpec look{s * ResponsiveLayout.glassRounding, 18, 30, 1.0f};
    if (twoColumns) {
        DrawGlassPanel(draw, start, ImVec2(start.x + (width - cardGap) / 2.0f, bottom + padding), look);
        DrawGlassPanel(draw, ImVec2(start.x + (width - cardGap) / 2.0f + cardGap, start.y),
                       ImVec2(start.x + width, bottom + padding), look);
    } else {
        DrawGlassPanel(draw, start, ImVec2(start.x + width, bottom + padding), look);
    }
    // Merged before the preview, which draws to the same list and needs the normal order back.
    draw->ChannelsMerge();
    // One Dummy claims the whole card with its bottom padding, so what follows starts below the
    // panels and not below the last control.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, bottom - start.y + padding));
    ImGui::Dummy(ImVec2(0, ResponsiveLayout.spacingMd * LayoutScale()));
    RenderChatPreviewBubbles(settings, width);
}

// Works in two passes, since the glass panel is painted first and needs the total height. Both
// loops must add the same gaps, or the bubbles would not fit the panel. Paddings, gaps and alphas
// repeat those of lookFor in the thread, so a change there belongs here too.
void RenderChatPreviewBubbles(Settings* settings, float width) {
    if (!settings) return;
    const float s = UiScale();
    const ColorPalette& palette = GetColorPalette();
    const bool compact = settings->chat_density == 1;
    const float padding = (compact ? 6.0f : 9.0f) * s;
    const float groupGap = (compact ? 4.0f : 7.0f) * s;
    const float innerGap = (compact ? 2.0f : 3.0f) * s;
    const int style = settings->chat_bubble_style;
    const float rounding = (style == 1 ? 2.0f : 9.0f) * s;
    const int inAlpha = style == 2 ? 0x0E : 0x16;
    const int outAlpha = style == 2 ? 0x1A : 0x2E;
    const ImU32 accent = chatAccentColor(settings->chat_bubble_accent, palette.primary);
    // Format 0 follows the global clock setting, where 1 means 12 hours; formats 1 and 2 override
    // it with 24 and 12 hours.
    const bool twelve = settings->chat_time_format == 2 || (settings->chat_time_format == 0 && settings->time_format == 1);
    const char* t1 = twelve ? "9:41 AM" : "09:41";
    const char* t2 = twelve ? "9:42 AM" : "09:42";
    struct Sample {
        bool out;
        bool first;
        bool last;
        std::string text;
        std::string meta;
    };
    // The first sample is a whole incoming group; the other two form one outgoing group, so the
    // last has no header and an empty meta text.
    const Sample samples[3] = {
        {false, true, true, tr("grpb_preview_msg_payment_through"), std::string("Ava  ") + t1},
        {true, true, false, tr("grpb_preview_msg_yep_confirmed"), std::string(tr("chat_you")) + "  " + t2},
        {true, false, true, tr("grpb_preview_msg_sending_rest"), ""},
    };
    const Typography& type = Typography::instance();
    ImFont* body = type.font(TypeStyle::Body2);
    ImFont* caption = type.font(TypeStyle::Caption);
    if (!body || !caption) return;
    const float bodySize =
        chatBodyFontSize(settings->chat_font_scale, body->FontSize, ImGui::GetIO().FontGlobalScale, ChatBodyFontSize());
    const float metaSize = caption->FontSize * ImGui::GetIO().FontGlobalScale;
    const float S = 10.0f * s;
    // At scale 1 and width 600 the content is 580 wide, a bubble at most 464, and its text wraps
    // at 446 with the comfortable padding.
    const float C = std::max(width - 2.0f * S, 80.0f * s);
    const float B = std::max(0.8f * C, 120.0f * s);
    const float T = B - 2.0f * padding;
    ImVec2 sizes[3];
    float height = S;
    for (int i = 0; i < 3; ++i) {
        const ImVec2 text = CalcInlineEmojiTextSize(body, bodySize, samples[i].text, T);
        sizes[i] = ImVec2(std::min(B, text.x + 2.0f * padding), text.y + 2.0f * padding);
        height += samples[i].first ? (i > 0 ? groupGap : 0.0f) + metaSize + 3.0f * s : innerGap;
        height += sizes[i].y;
    }
    height += S;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    DrawGlassPanel(draw, o, ImVec2(o.x + width, o.y + height), {s * ResponsiveLayout.glassRounding, 16, 36, 1.0f});
    const float left = o.x + S;
    float y = o.y + S;
    for (int i = 0; i < 3; ++i) {
        const Sample& sample = samples[i];
        float top = y + innerGap;
        if (sample.first) {
            if (i > 0) y += groupGap;
            const float mw = caption->CalcTextSizeA(metaSize, FLT_MAX, 0.0f, sample.meta.c_str()).x;
            draw->AddText(caption, metaSize, ImVec2(sample.out ? left + C - mw : left + 28.0f * s, y),
                          palette.onSurfaceMedium, sample.meta.c_str());
            top = y + metaSize + 3.0f * s;
        }
        const float bx = sample.out ? left + C - sizes[i].x : left + 28.0f * s;
        const ImVec2 bmin(bx, top);
        const ImVec2 bmax(bx + sizes[i].x, top + sizes[i].y);
        const ImDrawFlags corners = chatBubbleCorners(style == 1, sample.out, sample.first, sample.last);
        draw->AddRectFilled(bmin, bmax, sample.out ? WithAlpha(accent, outAlpha) : WithAlpha(palette.onSurface, inAlpha),
                            rounding, corners);
        DrawInlineEmojiText(draw, body, bodySize, ImVec2(bmin.x + padding, bmin.y + padding), palette.onSurface,
                            sample.text, T);
        if (!sample.out && sample.last) {
            const ImVec2 centre(left + 11.0f * s, bmax.y - 11.0f * s);
            draw->AddCircleFilled(centre, 11.0f * s, avatarColor("preview:Ava"), 20);
            const std::string initial = avatarInitial("Ava");
            const ImVec2 is = caption->CalcTextSizeA(metaSize, FLT_MAX, 0.0f, initial.c_str());
            draw->AddText(caption, metaSize, ImVec2(centre.x - is.x / 2.0f, centre.y - is.y / 2.0f), 0xEBFFFFFF,
                          initial.c_str());
        }
        y = bmax.y;
    }
    // Draw list calls do not move the layout cursor, so the space is claimed here.
    ImGui::Dummy(ImVec2(width, height));
}

}  // namespace zentara::ui
