/*
 * Draws the console page with ImGui and turns mouse and keyboard input into changes of the tab's
 * state. render first lets driveBackEnd settle the store and the filtered view, then stacks status
 * lines, toolbar, output and input from top to bottom. renderOutput caches a wrap layout of the
 * visible lines, and hit testing, selection and drawing all work in its coordinates through
 * origin_x_ and origin_y_. Toolbar switches write into filter_, which the next frame's
 * driveBackEnd applies. Auto-scroll, the new-line count and the wheel's grace period together
 * decide whether the view follows new output.
 */
#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "rpc/rpc_trace.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/console_colors.h"
#include "ui/pages/console_input.h"
#include "ui/pages/console_tab.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/secret_input.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

using balance::Alpha;
using balance::Scale;
using balance::SizeOr;
using balance::Token;

namespace {

constexpr const char* kSection = "tabs.console";

// The console font measures the wrap layout; embedded line breaks always end a row.
class ImFontConsoleMeasure : public ConsoleTextMeasure {
public:
    // The size must be the one the text is drawn with. Otherwise row breaks, hit tests and
    // highlights drift away from the glyphs on screen.
    ImFontConsoleMeasure(ImFont* font, float size) : font_(font), size_(size) {}
    float textWidth(const char* begin, const char* end) override {
        return font_->CalcTextSizeA(size_, FLT_MAX, 0.0f, begin, end).x;
    }
    const char* wrapPosition(const char* begin, const char* end, float width) override {
        const char* lineEnd = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char* limit = lineEnd ? lineEnd + 1 : end;
        const char* stop = font_->CalcWordWrapPositionA(size_ / font_->FontSize, begin, limit, width);
        // A stop on the line break itself is moved past it, so the break belongs to the row it
        // ends. For "ab\ncd" the limit is 3, and a stop at 2 or 3 gives 3: the next row starts at
        // "c" and no empty row appears between them.
        return stop >= limit - (lineEnd ? 1 : 0) ? limit : stop;
    }

private:
    ImFont* font_;
    float size_;
};

ImFont* monoFont() {
    // The caption font stands in when no mono font is loaded, so callers get a font they can push
    // and measure with in either case.
    ImFont* font = Typography::instance().fonts[FontSlot::Mono];
    return font ? font : Typography::instance().font(TypeStyle::Caption);
}

float dp() { return Scale(); }

void groupSeparator() {
    ImGui::SameLine();
    ImGui::Spacing();
    ImGui::SameLine();
}

// Writes the new state straight into value and returns true in the frame it changes, for callers
// that must act on the switch besides storing it.
bool colouredCheckbox(const char* label, bool* value, PackedColor color, const char* tooltip) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(color));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, ImGui::ColorConvertU32ToFloat4(color));
    const bool changed = ImGui::Checkbox(label, value);
    ImGui::PopStyleColor(2);
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tooltip);
    return changed;
}

// The colour applies only when dim is set, which is why the zoom buttons can pass 0. The part
// after "##" isn't displayed but enters the widget's ID, keeping buttons with the same glyph
// apart.
bool iconButton(const char* glyph, const char* id, PackedColor color, bool dim) {
    const float side = ImGui::GetFrameHeight();
    ImFont* icons = Typography::instance().iconFont(1);
    const std::string label = std::string(glyph) + "##" + id;
    if (dim) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(color));
    const bool pressed = TactileButton(label.c_str(), ImVec2(side, side), icons);
    if (dim) ImGui::PopStyleColor();
    return pressed;
}

}  // namespace

void ConsoleTab::copy(std::string text, bool secret) {
    // An empty text leaves the clipboard as it was instead of erasing what the user had there.
    if (text.empty()) return;
    if (copyText) copyText(text, secret);
    else ImGui::SetClipboardText(text.c_str());
    if (secret) WipeConsoleText(text);
}

void ConsoleTab::insertCommand(const std::string& line) { setInput(line); }

void ConsoleTab::render(ConsoleCommandExecutor& executor) {
    // Must come before any drawing: new lines can push old ones off the front of the store, and
    // the indices in visible_ fit lines_ again only after the rebuild inside.
    driveBackEnd(executor);
    ImGui::BeginChild("ConsoleContainer", ImVec2(0, 0), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    // Dividing by dp() here and multiplying by it below leaves the layout scale: with
    // LayoutScale() 1.5 and dp() 1.25, density is 1.2 and sm is the token times 1.5. The lower
    // bound of 0.01 prevents a division by zero.
    const float density = LayoutScale() / std::max(0.01f, dp());
    const float sm = Token('s') * density * dp();
    const float xs = Token('x') * density * dp();
    renderStatusLines(executor);
    renderToolbar(executor);
    ImGui::Dummy(ImVec2(0, sm));
    const float inputNeeds = SizeOr(kSection, "input-cursor-offset", 3) + ImGui::GetStyle().ItemSpacing.y +
                             ImGui::GetFrameHeightWithSpacing() + 2 * sm + xs;
    const float avail = ImGui::GetContentRegionAvail().y;
    // The output takes what the input row leaves over, but not less than this. With the fallback
    // values at scale 1, 600 pixels of room give a floor of max(90, 40) = 90, and 200 pixels give
    // max(30, 40) = 40.
    const float minimum = std::max(avail * SizeOr(kSection, "output-min-height-ratio", 0.15f),
                                   SizeOr(kSection, "output-min-height", 40) * dp());
    renderOutput(std::max(avail - inputNeeds, minimum));
    ImGui::Dummy(ImVec2(0, sm));
    renderInput(executor);
    ImGui::EndChild();
}

void ConsoleTab::renderStatusLines(ConsoleCommandExecutor& executor) {
    const std::vector<ConsoleStatusLine> lines = executor.statusLines();
    for (const ConsoleStatusLine& line : lines) Typography::instance().textColored(TypeStyle::Caption, line.color, line.text);
    // The gap belongs to the status lines, so without them the toolbar starts at the very top.
    if (!lines.empty()) ImGui::Dummy(ImVec2(0, Token('x') * LayoutScale()));
}

void ConsoleTab::renderToolbar(ConsoleCommandExecutor& executor) {
    const ColorPalette& palette = GetColorPalette();
    const float md = Token('m') * LayoutScale();
    const float height = ImGui::GetFrameHeightWithSpacing() + md;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The panel is drawn before the widgets because a draw list paints in order. The cursor is
    // then set by hand to centre one frame height within it.
    DrawGlassPanel(ImGui::GetWindowDrawList(), start, ImVec2(start.x + width, start.y + height),
                   GlassPanelSpec{ResponsiveLayout.glassRounding * dp(), 12, 30, 1.0f});
    ImGui::SetCursorScreenPos(ImVec2(start.x + md, start.y + (height - ImGui::GetFrameHeight()) * 0.5f));

    // Status indicator.
    const ConsoleStatusLabel label = executor.statusLabel();
    if (label.text.empty()) {
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("console_no_daemon"));
    } else {
        const float r = HorizontalScale() * dp() *
                        (SizeOr(kSection, "status-dot-radius-base", 3) + SizeOr(kSection, "status-dot-radius-scale", 2));
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        PackedColor dot = label.color;
        if (label.pulse) {
            // Maps the sine onto the alpha range: -1 gives 0, 0 gives 127.5 and 1 gives 255. At 4
            // radians a second one pulse lasts about 1.57 seconds.
            const float a = (0.5f + std::sin(4.0f * static_cast<float>(ImGui::GetTime())) * 0.5f) * 255.0f;
            dot = Alpha(label.color, static_cast<int>(std::clamp(a, 0.0f, 255.0f)));
        }
        ImGui::GetWindowDrawList()->AddCircleFilled(
            ImVec2(cursor.x + r + 2 * dp(), cursor.y + ImGui::GetFrameHeight() * 0.5f), r, dot);
        // Reserves the dot's room, since draw list shapes don't move the cursor. The centre lies r
        // + 2 units in, which leaves 2 units to its left and 4 to its right.
        ImGui::Dummy(ImVec2(2 * r + 6 * dp(), ImGui::GetFrameHeight()));
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        Typography::instance().textColored(TypeStyle::Caption, label.color, label.text);
    }

    groupSeparator();
    // Switching it on takes the view to the end in this same frame, so nothing counts as unseen
    // any more. Switching it off leaves the count for ingestPendingLines to build up.
    if (ImGui::Checkbox(tr("console_auto_scroll"), &auto_scroll_) && auto_scroll_) new_lines_ = 0;

    const ConsoleChannelCaps caps = executor.channelCapabilities();
    // Only switches for channels the executor reports are shown. Each ends with a separator that
    // stays on the row, so the buttons after them line up; without any switch a plain SameLine
    // does that job.
    if (caps.daemon || caps.errors || caps.rpcTrace || caps.app) {
        groupSeparator();
        if (caps.daemon) {
            colouredCheckbox(tr("console_daemon"), &filter_.showDaemon, IM_COL32(90, 130, 190, 210),
                             tr("console_show_daemon_output"));
            groupSeparator();
        }
        if (caps.errors) {
            colouredCheckbox(tr("console_errors"), &filter_.errorsOnly, palette.error, tr("console_show_errors_only"));
            groupSeparator();
        }
        if (caps.rpcTrace) {
            // This switch does two things: the filter governs trace lines already stored, and the
            // rpc layer is told whether to trace, as the constructor did with the initial value.
            if (colouredCheckbox(tr("console_rpc_trace"), &filter_.showRpcTrace, palette.secondary,
                                 tr("console_show_rpc_trace")))
                rpc::setRpcTraceEnabled(filter_.showRpcTrace);
            groupSeparator();
        }
        if (caps.app) {
            colouredCheckbox(tr("console_app"), &filter_.showApp, IM_COL32(120, 190, 160, 210),
                             tr("console_show_app_output"));
            groupSeparator();
        }
    } else {
        ImGui::SameLine();
    }

    ImFont* buttonFont = UISchema::instance().fontByName("button");
    // Clearing in mid-frame works because clearConsole empties visible_ along with the store and
    // invalidates layout_key_. renderOutput, later in this frame, then builds an empty layout
    // instead of using old indices.
    if (TactileButton(tr("console_clear"), ImVec2(0, 0), buttonFont)) clearConsole();
    ImGui::SameLine();
    if (TactileButton(tr("copy"), ImVec2(0, 0), buttonFont)) {
        if (selection_.active) {
            copy(selectedText(), selectionHasSecret());
        } else {
            // Without a selection the whole store is copied, including lines the filter or a fold
            // hides. A single secret line makes the entire text secret.
            std::string all;
            bool secret = false;
            for (const ConsoleLine& line : lines_) {
                all += line.text;
                all += '\n';
                secret = secret || line.secret;
            }
            copy(std::move(all), secret);
        }
    }
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr(selection_.active ? "console_copy_selected" : "console_copy_all"));
    if (executor.commandReference()) {
        ImGui::SameLine();
        if (TactileButton(tr("console_commands"), ImVec2(0, 0), buttonFont)) reference_open_ = true;
        if (ImGui::IsItemHovered())
            ThemedTooltip("%s", tr(executor.isFullNode() ? "console_show_rpc_ref" : "console_show_backend_ref"));
    }

    const float sm = Token('s') * LayoutScale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float hintWidth = ImGui::CalcTextSize(tr("console_filter_hint")).x + 2 * style.FramePadding.x + 8 * dp();
    const std::string count = formatText(I18n::instance().translatePlural("console_line_count", static_cast<long long>(lines_.size())), lines_.size());
    ImGui::SameLine();
    // The line count is the first thing to go on a narrow toolbar. Besides the filter's least
    // width, the sum sets aside 7 gaps and 4 frame heights for the four icon buttons at the right
    // end.
    if (ImGui::GetContentRegionAvail().x >=
        hintWidth + 7 * sm + 4 * ImGui::GetFrameHeight() + ImGui::CalcTextSize(count.c_str()).x + 2 * sm) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextDisabled("%s", count.c_str());
        groupSeparator();
    }

    // Text filter.
    float filterWidth = (ImGui::GetContentRegionAvail().x - (7 * sm + 4 * ImGui::GetFrameHeight())) *
                        SizeOr(kSection, "filter-width-ratio", 0.25f);
    // The hint's width wins over the maximum, so the hint stays readable. At scale 1 with the
    // fallback values, 800 pixels of free room give 200, cut to 160; a hint needing 180 raises
    // that to 180.
    filterWidth = std::max(std::min(filterWidth, SizeOr(kSection, "filter-max-width", 160) * dp()), hintWidth);
    ImGui::SetNextItemWidth(filterWidth);
    ImGui::InputTextWithHint("##ConsoleFilter", tr("console_filter_hint"), filter_buf_, sizeof filter_buf_);
    // Taken from the buffer every frame, so typed text and text put there by setFilterText act
    // alike. The visible list and match_count_ follow at the next driveBackEnd, which means the
    // count beside the box belongs to the previous frame's text while typing.
    filter_.textLower = AsciiLower(filter_buf_);
    if (filter_buf_[0] != '\0') {
        ImGui::SameLine(0, sm);
        ImGui::AlignTextToFramePadding();
        const std::string matches = std::to_string(match_count_) + " " + tr("console_matches");
        Typography::instance().textColored(TypeStyle::Caption, match_count_ >= 1 ? palette.onSurfaceMedium : palette.error,
                                           matches);
    }
    groupSeparator();

    if (iconButton(accents ? "\xEE\x88\xBA" : "\xEE\x88\xBB", "accents", palette.onSurfaceDisabled, !accents))
        accents = !accents;
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("console_toggle_accents"));
    ImGui::SameLine();
    if (iconButton("\xEE\x88\xBC", "textcolors", palette.onSurfaceDisabled, !textColors)) textColors = !textColors;
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("console_toggle_text_color"));
    groupSeparator();

    // Only a negative value falls back; a zero from the schema is kept.
    auto positive = [](float value, float fallback) { return value < 0 ? fallback : value; };
    const float step = positive(SizeOr(kSection, "zoom-step", 0.1f), 0.1f);
    const float zoomMin = positive(SizeOr(kSection, "zoom-min", 0.5f), 0.5f);
    const float zoomMax = positive(SizeOr(kSection, "zoom-max", 3.0f), 3.0f);
    if (iconButton("\xEE\x85\x9B", "zoomout", 0, false)) zoom = ZoomStep(zoom, -step, zoomMin, zoomMax);
    // Evaluated after the click was handled, so the tooltip already shows the new zoom: 1.1 is
    // passed as 110.
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", formatText(tr("console_zoom_out"), 100.0 * zoom).c_str());
    ImGui::SameLine();
    if (iconButton("\xEE\x85\x85", "zoomin", 0, false)) zoom = ZoomStep(zoom, step, zoomMin, zoomMax);
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", formatText(tr("console_zoom_in"), 100.0 * zoom).c_str());

    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + height));
    // An empty item after moving the cursor makes ImGui count the panel's full height as content
    // and starts the next widget on a new row.
    ImGui::Dummy(ImVec2(0, 0));
}

void ConsoleTab::renderOutput(float height) {
    const ColorPalette& palette = GetColorPalette();
    const bool light = IsSurfaceLightForConsole();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float rounding = ResponsiveLayout.glassRounding * dp();
    ImDrawList* outer = ImGui::GetWindowDrawList();
    DrawGlassPanel(outer, start, ImVec2(start.x + width, start.y + height), GlassPanelSpec{rounding, 12, 30, 1.0f});
    const int darken = static_cast<int>(SizeOr(kSection, "bg-darken-alpha", 110));
    outer->AddRectFilled(start, ImVec2(start.x + width, start.y + height),
                         light ? IM_COL32(255, 255, 255, 205) : IM_COL32(0, 0, 0, darken), rounding);

    ImGui::BeginChild("ConsoleOutput", ImVec2(width, height), false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_NoBackground |
                          ImGuiWindowFlags_NoScrollWithMouse);
    // An open popup or the reference window keeps the output from reacting to the mouse beneath
    // it.
    const bool hovered = ImGui::IsWindowHovered() && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) && !reference_open_;
    if (hovered && ImGui::GetIO().MouseWheel > 0) {
        auto_scroll_ = false;
        // Without this pause, the first small step of an eased scroll would still lie near the
        // bottom, and the check at the end of this method would switch auto-scroll back on at
        // once.
        scroll_grace_ = 0.5f;
    }
    // Eased in the page font's steps, before the console font is pushed.
    ApplySmoothScroll(12.0f);
    const ImVec2 outputPos = ImGui::GetWindowPos();
    ImDrawList* own = ImGui::GetWindowDrawList();
    const int firstVertex = own->VtxBuffer.Size;  // after the scroll bar, which never fades
    ImFont* font = monoFont();
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(zoom);

    const float pad = Token('m') * LayoutScale();
    // With no item spacing the heights passed to Dummy add up exactly to the layout's offsets. Any
    // gap between them would shift the drawn lines away from the hit test.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::Dummy(ImVec2(0, Token('s') * LayoutScale()));
    ImGui::Indent(pad);
    // Measured after the font and zoom are set, as the layout, the fold arrows and the scan rows
    // rely on the zoomed height.
    line_height_ = ImGui::GetTextLineHeight();
    scan_rows_.clear();
    // The screen position of the layout's top left corner. It moves with the scrolling, so
    // subtracting it from the mouse position gives layout coordinates with no further scroll
    // correction.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    origin_x_ = origin.x;
    origin_y_ = origin.y;
    scroll_y_ = ImGui::GetScrollY();

    const float spacing = std::max(0.0f, SizeOr("tabs.console.output", "line-spacing", 0)) * dp();
    const float wrap = std::max(50.0f, ImGui::GetContentRegionAvail().x - pad);
    // The key joins everything the wrapping depends on, in steps of a sixteenth of a pixel. A
    // width of 800.03 gives 12800 just like 800 and keeps the layout, while 800.07 gives 12801 and
    // rebuilds it. The generation part covers changes to the visible lines.
    std::uint64_t key = layout_generation_ * 131000393ull + static_cast<std::uint64_t>(std::floor(wrap * 16));
    key = key * 131 + static_cast<std::uint64_t>(std::floor(line_height_ * 16));
    key = key * 131 + static_cast<std::uint64_t>(std::floor(spacing * 16));
    key = key * 131 + static_cast<std::uint64_t>(std::floor(1000 * zoom));
    ImFontConsoleMeasure measure(font, ImGui::GetFontSize());
    if (key != layout_key_) {
        layout_ = BuildConsoleWrapLayout(
            visible_.size(),
            [this](std::size_t i) { return std::string_view(lines_[static_cast<std::size_t>(visible_[i])].text); },
            wrap, line_height_, spacing, measure);
        layout_key_ = key;
    }
    // Kept for handleOutputMouse, which does nothing while the font is null and needs the same
    // font and size as the layout.
    output_font_ = font;
    output_font_size_ = ImGui::GetFontSize();

    // The mouse goes first so that the highlight drawLines paints is this frame's selection and
    // not the last one's.
    handleOutputMouse(hovered);
    drawLines(pad);

    ImGui::Unindent(pad);
    ImGui::PopStyleVar();
    // Blank room as tall as the fade zone computed below, so the last line can scroll clear of it.
    // A 400 pixel window with a 14 pixel font gets min(72, 42) = 42.
    ImGui::Dummy(ImVec2(0, std::min(0.18f * ImGui::GetWindowHeight(), 3 * font->FontSize)));
    if (auto_scroll_) {
        ImGui::SetScrollHereY(1.0f);
        new_lines_ = 0;
    }
    if (filter_.textLower.size() > 0) {
        const std::string showing = formatText(tr("console_showing_lines"), visible_.size(), lines_.size());
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(Alpha(palette.warning, 180)), "%s", showing.c_str());
        ImGui::Dummy(ImVec2(0, ImGui::GetTextLineHeight()));
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        const ConsoleTextPos pos = ConsoleHitTest(layout_, visible_, lines_, ImGui::GetMousePos().x - origin_x_,
                                                  ImGui::GetMousePos().y - origin_y_, measure);
        // The previous word may have come from a secret line, so it is wiped before being
        // replaced. The flag is reset too, since a click outside the text sets neither of them
        // again.
        WipeConsoleText(context_word_);
        context_word_secret_ = false;
        if (pos.line >= 0 && static_cast<std::size_t>(pos.line) < lines_.size()) {
            const ConsoleLine& line = lines_[static_cast<std::size_t>(pos.line)];
            context_word_ = ConsoleContextWord(line.text, pos.col);
            context_word_secret_ = line.secret;
        }
        ImGui::OpenPopup("ConsoleContextMenu");
    }
    renderContextMenu();
    // The badge sits in the bottom zone and stays legible.
    const ConsoleEdgeFade fade = ComputeConsoleEdgeFade(outputPos.y, outputPos.y + height,
                                                        std::min(0.18f * height, 3 * font->FontSize), ImGui::GetScrollY(),
                                                        ImGui::GetScrollMaxY(), auto_scroll_);
    // Fades by rewriting what has already been drawn: each vertex since firstVertex has its alpha
    // scaled by its height on screen, and its colour bits stay. Alpha 200 with factor 0.5 becomes
    // 100. Whatever is drawn into this list after the loop keeps its full strength.
    for (int v = firstVertex; v < own->VtxBuffer.Size; ++v) {
        ImDrawVert& vertex = own->VtxBuffer[v];
        const float factor = ConsoleEdgeFadeFactor(fade, vertex.pos.y);
        if (factor >= 1.0f) continue;
        const float alpha = static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFF) * factor;
        vertex.col = (vertex.col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(std::lround(alpha)) << IM_COL32_A_SHIFT);
    }
    renderNewLinesBadge();

    const float maxScroll = ImGui::GetScrollMaxY();
    if (scroll_grace_ > 0) scroll_grace_ -= ImGui::GetIO().DeltaTime;
    // Scrolling back to the end resumes following. Within 1.5 lines counts as the end, or 21
    // pixels for a 14 pixel font. Without a scroll range this check doesn't apply, and the
    // checkbox has to switch it on.
    if (!auto_scroll_ && scroll_grace_ <= 0 && maxScroll > 0 &&
        maxScroll - ImGui::GetScrollY() <= 1.5f * font->FontSize) {
        auto_scroll_ = true;
        new_lines_ = 0;
    }
    const float rowHeight = line_height_ > 1 ? line_height_ : font->FontSize * zoom + 2;
    // The scale belongs to the window and not to the font, so popping the font alone would leave
    // the zoom in force.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::EndChild();
    // Runs after EndChild and therefore needs the position saved inside the child. The outer list
    // is painted before the child's, which puts the stripes beneath the text.
    if (scanline) drawScanlines(outer, outputPos, ImVec2(width, height), rowHeight);
}

void ConsoleTab::drawScanlines(ImDrawList* draw, const ImVec2& pos, const ImVec2& size, float rowHeight) {
    const float top = pos.y;
    const float bottom = pos.y + size.y;
    // The moving band can reach beyond the output at either end, so drawing is clipped to its
    // rectangle.
    draw->PushClipRect(pos, ImVec2(pos.x + size.x, bottom), true);
    for (const ConsoleScanStripe& stripe :
         BuildConsoleScanStripes(scan_rows_, top, bottom, rowHeight, SizeOr(kSection, "scanline-line-alpha", -1))) {
        draw->AddRectFilled(ImVec2(pos.x, stripe.top), ImVec2(pos.x + size.x, stripe.bottom), stripe.color);
    }
    const ConsoleScanBand band =
        ComputeConsoleScanBand(ImGui::GetTime(), top, size.y, rowHeight, SizeOr(kSection, "scanline-speed", 40),
                               SizeOr(kSection, "scanline-height", -1), SizeOr(kSection, "scanline-alpha", -1));
    if (band.drawn) {
        const float middle = (band.top + band.bottom) * 0.5f;
        const ImU32 clear = IM_COL32(255, 255, 255, 0);
        const ImU32 lit = IM_COL32(255, 255, 255, band.alpha);
        // The corner colours go clockwise from the top left. The upper half rises from clear to
        // lit and the lower half falls back, so the band is brightest at its middle and has no
        // hard edge.
        draw->AddRectFilledMultiColor(ImVec2(pos.x, band.top), ImVec2(pos.x + size.x, middle), clear, clear, lit, lit);
        draw->AddRectFilledMultiColor(ImVec2(pos.x, middle), ImVec2(pos.x + size.x, band.bottom), lit, lit, clear, clear);
    }
    draw->PopClipRect();
}

void ConsoleTab::handleOutputMouse(bool hovered) {
    if (!output_font_) return;
    ImFontConsoleMeasure measure(static_cast<ImFont*>(output_font_), output_font_size_);
    const ImVec2 mouse = ImGui::GetMousePos();
    // Called only on a click or during a drag, so the text isn't measured in idle frames.
    auto posAt = [&] { return ConsoleHitTest(layout_, visible_, lines_, mouse.x - origin_x_, mouse.y - origin_y_, measure); };
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
        // Clicks left of the text are excluded, because drawLines uses that margin for the fold
        // arrows.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && mouse.x >= origin_x_) {
            const ConsoleTextPos pos = posAt();
            // Start and end are equal and active is false, so a plain click drops the old
            // selection and selects nothing until the drag reaches another position.
            selection_ = ConsoleSelection{pos.line, pos.col, pos.line, pos.col, false, true};
        }
    }
    // Doesn't ask for hovered, so a drag goes on when the pointer leaves the output and ends when
    // the button is released.
    if (selection_.dragging) {
        const ConsoleTextPos pos = posAt();
        selection_.endLine = pos.line;
        selection_.endCol = pos.col;
        if (pos.line != selection_.startLine || pos.col != selection_.startCol) selection_.active = true;
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) selection_.dragging = false;
    }
    if ((hovered || selection_.active) && ImGui::GetIO().KeyCtrl) {
        if (ImGui::IsKeyPressed(SDL_SCANCODE_C, true)) copy(selectedText(), selectionHasSecret());
        if (ImGui::IsKeyPressed(SDL_SCANCODE_A, true)) selectAll();
    }
}

// Emits only the lines that cross the window. Blank items stand in for the height above and below
// them, so the scroll range stays that of the full layout.
void ConsoleTab::drawLines(float pad) {
    if (layout_.segments.empty()) return;
    const ColorPalette& palette = GetColorPalette();
    const ConsoleColors colors = ComputeConsoleColors(palette, IsSurfaceLightForConsole());
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const float windowHeight = ImGui::GetWindowHeight();
    const float windowWidth = ImGui::GetWindowWidth();
    const float hs = HorizontalScale() * dp();
    const ImVec2 mouse = ImGui::GetMousePos();
    const bool leftClick = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                           !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) && ImGui::IsWindowHovered();
    // The toggle waits until the loop is done, so a line is drawn in one state throughout the
    // frame. The store generation it raises brings visible_ up to date at the next driveBackEnd.
    std::int32_t foldTarget = -1;

    ConsoleTextPos from{selection_.startLine, selection_.startCol};
    ConsoleTextPos to{selection_.endLine, selection_.endCol};
    if (to.line < from.line || (to.line == from.line && to.col < from.col)) std::swap(from, to);

    std::size_t i = FirstLineBelow(layout_, scroll_y_);
    if (i > 0 && i < layout_.offsets.size()) ImGui::Dummy(ImVec2(0, layout_.offsets[i]));
    std::int32_t scanRow = 0;
    if (scanline) {
        // Rows are numbered through the whole layout and not from the window's top, so each row
        // keeps its number as the view scrolls. That means counting the wrapped rows of every line
        // above.
        for (std::size_t above = 0; above < i && above < layout_.segments.size(); ++above)
            scanRow += static_cast<std::int32_t>(layout_.segments[above].size());
    }
    float drawnBottom = i < layout_.offsets.size() ? layout_.offsets[i] : layout_.totalHeight;
    for (; i < layout_.segments.size() && layout_.offsets[i] <= scroll_y_ + windowHeight; ++i) {
        // Position i counts visible lines, for the layout; store counts lines_, which is what the
        // selection and toggleFold use.
        const std::int32_t store = visible_[i];
        const ConsoleLine& line = lines_[static_cast<std::size_t>(store)];
        const float top = ImGui::GetCursorScreenPos().y;
        if (accents) {
            if (const std::optional<PackedColor> accent = ConsoleAccentColor(line.channel, palette)) {
                draw->AddRectFilled(ImVec2(origin_x_ - pad + 3 * hs, top + 1),
                                    ImVec2(origin_x_ - pad + 6 * hs, top + line_height_ - 1), *accent, 1.5f * hs);
            }
        }
        const PackedColor textColor = textColors ? ConsoleTextColor(line.channel, colors, palette) : colors.result;
        // Arrows appear just in the unfiltered view, since a filtered list doesn't skip folded
        // children. A collapsed line points right, an open one down, and the margin beside the
        // line's first row takes the click.
        if (unfiltered_ && line.childCount > 0) {
            const float g = std::min(pad * 0.34f, 0.3f * fontSize);
            const float x = origin_x_ - pad / 2;
            const float y = top + line_height_ / 2;
            const PackedColor arrow = Alpha(palette.onSurfaceMedium, 210);
            if (line.collapsed)
                draw->AddTriangleFilled(ImVec2(x - g / 2, y - g), ImVec2(x - g / 2, y + g), ImVec2(x + 0.7f * g, y), arrow);
            else
                draw->AddTriangleFilled(ImVec2(x - g, y - g / 2), ImVec2(x + g, y - g / 2), ImVec2(x, y + 0.7f * g), arrow);
            if (leftClick && mouse.x >= origin_x_ - pad && mouse.x < origin_x_ && mouse.y >= top &&
                mouse.y < top + line_height_)
                foldTarget = store;
        }
        const char* text = line.text.c_str();
        const std::int32_t length = static_cast<std::int32_t>(line.text.size());
        const bool inSelection = selection_.active && store >= from.line && store <= to.line;
        const std::int32_t selBegin = store == from.line ? from.col : 0;
        const std::int32_t selEnd = store == to.line ? std::min(to.col, length) : length;
        // Offsets found in the lowered copy are applied to the text itself, which relies on
        // lowering leaving every byte in its place.
        const std::string lower = filter_.textLower.empty() ? std::string() : AsciiLower(line.text);
        float lastRowEnd = origin_x_;
        for (const ConsoleWrapSegment& row : layout_.segments[i]) {
            const float rowTop = top + row.y;
            if (scanline && line_height_ > 0) scan_rows_.push_back({rowTop, rowTop + row.height, scanRow++});
            if (inSelection && selEnd > row.begin && selBegin <= row.end && selEnd > selBegin) {
                const std::int32_t a = std::max(selBegin, row.begin);
                const std::int32_t b = std::min(selEnd, row.end);
                const float x0 = origin_x_ + font->CalcTextSizeA(fontSize, FLT_MAX, 0, text + row.begin, text + a).x;
                float x1 = origin_x_ + font->CalcTextSizeA(fontSize, FLT_MAX, 0, text + row.begin, text + b).x;
                // A selection that reaches the end of the line is painted to the window's edge, to
                // show that the line is selected to its end. With a length of 35 a row 10 to 20 is
                // extended when the selection ends at 35, but not when it ends at 30.
                if (b == row.end && selEnd == length) x1 = std::max(x1, origin_x_ + windowWidth);
                draw->AddRectFilled(ImVec2(x0, rowTop), ImVec2(x1, rowTop + row.height), Alpha(palette.secondary, 80));
            }
            if (!lower.empty()) {
                std::size_t at = static_cast<std::size_t>(row.begin);
                // Finds matches without overlap: "aa" in "aaaa" is marked at 0 and 2. A match
                // split by a wrap isn't marked, as it must end within the row. The loop needs a
                // non-empty filter text to advance, which the check on lower ensures.
                while ((at = lower.find(filter_.textLower, at)) != std::string::npos &&
                       at + filter_.textLower.size() <= static_cast<std::size_t>(row.end)) {
                    const float x0 = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text + row.begin, text + at).x;
                    const float x1 =
                        font->CalcTextSizeA(fontSize, FLT_MAX, 0, text + row.begin, text + at + filter_.textLower.size()).x;
                    draw->AddRectFilled(ImVec2(origin_x_ + x0, rowTop), ImVec2(origin_x_ + x1, rowTop + row.height),
                                        IM_COL32(255, 210, 0, 70));
                    at += filter_.textLower.size();
                }
            }
            // Drawn after the boxes so that the glyphs lie on top of the selection and match
            // colours.
            draw->AddText(font, fontSize, ImVec2(origin_x_, rowTop), textColor, text + row.begin, text + row.end);
            lastRowEnd = origin_x_ + font->CalcTextSizeA(fontSize, FLT_MAX, 0, text + row.begin, text + row.end).x;
        }
        if (unfiltered_ && line.collapsed && line.childCount > 0) {
            const std::size_t lastNonBlank = line.text.find_last_not_of(" \t");
            // The closing bracket follows the last non-blank character of the line: one ending in
            // "[" shows " ... ]", and any other shows " ... }".
            const char closer = lastNonBlank != std::string::npos && line.text[lastNonBlank] == '[' ? ']' : '}';
            char tail[16];
            std::snprintf(tail, sizeof tail, " ... %c", closer);
            draw->AddText(font, fontSize, ImVec2(lastRowEnd, top + layout_.segments[i].back().y),
                          Alpha(palette.onSurfaceDisabled, 220), tail);
        }
        ImGui::Dummy(ImVec2(0, layout_.heights[i]));
        drawnBottom = layout_.offsets[i] + layout_.heights[i];
    }
    // Makes up the height of the lines that weren't drawn. With a total of 5000 and drawing ended
    // at 1200, the blank item is 3800 tall.
    if (layout_.totalHeight > drawnBottom) ImGui::Dummy(ImVec2(0, layout_.totalHeight - drawnBottom));
    if (foldTarget >= 0) toggleFold(static_cast<std::size_t>(foldTarget));
}

void ConsoleTab::renderContextMenu() {
    if (!ImGui::BeginPopup("ConsoleContextMenu")) return;
    if (!context_word_.empty()) {
        const std::string label = std::string(tr("console_copy_value")) + " \"" + ShortConsoleWord(context_word_) + "\"";
        // The label shows a shortened word, while the copy takes the full one with the secret flag
        // of its line.
        if (ImGui::MenuItem(label.c_str())) copy(context_word_, context_word_secret_);
        ImGui::Separator();
    }
    if (ImGui::MenuItem(tr("copy"), "Ctrl+C", false, selection_.active)) copy(selectedText(), selectionHasSecret());
    if (ImGui::MenuItem(tr("console_select_all"), "Ctrl+A")) selectAll();
    ImGui::Separator();
    // The popup is handled after the lines are drawn and hit tested, so the old layout is not used
    // again this frame with an emptied store.
    if (ImGui::MenuItem(tr("console_clear_console"))) clearConsole();
    ImGui::EndPopup();
}

void ConsoleTab::renderNewLinesBadge() {
    if (auto_scroll_ || new_lines_ < 1) return;
    const float d = dp();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Placed by the window and not by the scrolled content, so it stays put: centred, 24 units
    // tall and 8 above the bottom edge. In a 500 pixel window at scale 1 its left edge is 180
    // pixels in.
    const ImVec2 min(pos.x + (size.x - 140 * d) / 2, pos.y + size.y - 8 * d - 24 * d);
    const ImVec2 max(min.x + 140 * d, min.y + 24 * d);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, IM_COL32(40, 40, 40, 220), 12 * d);
    draw->AddRect(min, max, IM_COL32(255, 218, 0, 120), 12 * d, 0, d);
    ImFont* icons = Typography::instance().iconFont(0);
    ImFont* caption = Typography::instance().font(TypeStyle::Caption);
    const char* icon = "\xEE\x97\x9B";
    const std::string text = formatText(tr("console_new_lines"), static_cast<int>(new_lines_));
    // Without an icon font the icon counts as zero wide and the text is centred with just the gap.
    const ImVec2 iconSize = icons ? icons->CalcTextSizeA(icons->FontSize, FLT_MAX, 0, icon) : ImVec2(0, 0);
    const ImVec2 textSize = caption->CalcTextSizeA(caption->FontSize, FLT_MAX, 0, text.c_str());
    const float gap = 4 * d;
    float x = (min.x + max.x - iconSize.x - gap - textSize.x) / 2;
    const float cy = (min.y + max.y) / 2;
    if (icons) draw->AddText(icons, icons->FontSize, ImVec2(x, cy - iconSize.y / 2), IM_COL32(255, 218, 0, 255), icon);
    x += iconSize.x + gap;
    draw->AddText(caption, caption->FontSize, ImVec2(x, cy - textSize.y / 2), IM_COL32(255, 218, 0, 255), text.c_str());
    // The cursor is restored after the button, so laying it over the output doesn't shift where
    // later items would go.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(min);
    if (ImGui::InvisibleButton("##scrollToBottom", ImVec2(140 * d, 24 * d))) {
        // The scroll request for this frame has already been passed, so the jump to the end
        // happens in the next one.
        auto_scroll_ = true;
        new_lines_ = 0;
    }
    ImGui::SetCursorScreenPos(cursor);
}

// The line may hold a passphrase or a key: it is never copied to be compared, the new text is
// told by setInput.
int ConsoleTab::inputCallback(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<ConsoleTab*>(data->UserData);
    // While the field is active ImGui edits its own buffer, so the current text is brought over
    // first; completion and history then work on what is really typed.
    std::memcpy(self->input_buf_, data->Buf, static_cast<std::size_t>(data->BufTextLen));
    self->input_buf_[data->BufTextLen] = '\0';
    // Cleared before the handlers run, so that a set flag afterwards means one of them called
    // setInput.
    self->input_replaced_ = false;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) self->completeInput();
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        if (data->EventKey == ImGuiKey_UpArrow) self->navigateHistory(true);
        if (data->EventKey == ImGuiKey_DownArrow) self->navigateHistory(false);
    }
    if (self->input_replaced_) {
        // The active field must be changed through these calls. Writing to input_buf_ alone would
        // be overwritten by ImGui's own copy of the text.
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, self->input_buf_);
    }
    return 0;
}

void ConsoleTab::renderInput(ConsoleCommandExecutor& executor) {
    const ColorPalette& palette = GetColorPalette();
    const PackedColor bg = palette.background;
    // Weighted brightness from 0 to 1, with red in the lowest byte. A grey of 128 in each channel
    // gives about 0.502 and counts as light, one of 127 gives about 0.498 and counts as dark.
    const float luminance = (0.299f * (bg & 0xFF) + 0.587f * ((bg >> 8) & 0xFF) + 0.114f * ((bg >> 16) & 0xFF)) / 255.0f;
    const bool light = luminance > 0.5f;
    const float sm = Token('s') * LayoutScale();
    const float xs = Token('x') * LayoutScale();
    const float md = Token('m') * LayoutScale();
    const float h = ImGui::GetFrameHeightWithSpacing() + sm + xs;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float rounding = ResponsiveLayout.glassRounding * dp();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int darken = static_cast<int>(SizeOr(kSection, "bg-darken-alpha", 110));
    draw->AddRectFilled(start, ImVec2(start.x + width, start.y + h),
                        light ? IM_COL32(255, 255, 255, 205) : IM_COL32(0, 0, 0, darken), rounding);
    draw->AddRect(start, ImVec2(start.x + width, start.y + h), light ? IM_COL32(0, 0, 0, 45) : IM_COL32(255, 255, 255, 35),
                  rounding, 0, 1.0f);
    ImGui::SetCursorScreenPos(ImVec2(start.x + md, start.y + (h - ImGui::GetFrameHeight()) * 0.5f));

    ImFont* font = monoFont();
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, light ? IM_COL32(0, 0, 0, 10) : IM_COL32(255, 255, 255, 12));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, light ? IM_COL32(0, 0, 0, 16) : IM_COL32(255, 255, 255, 18));
    const bool busy = executor.isBusy();
    if (busy) {
        ImGui::BeginDisabled();
        // Drops a focus request made while a command is running, since the field is disabled and
        // can't take it.
        focus_input_ = false;
    }
    ImGui::SetNextItemWidth(width - 2 * md);
    // encrypt, unlock, import and the node's walletpassphrase take a passphrase or a key on the line.
    const bool entered = InputSecret(
        "##ConsoleInput", input_buf_, sizeof input_buf_,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory,
        &ConsoleTab::inputCallback, this);
    // Read directly after the field, because these calls describe the last item submitted.
    const ImVec2 fieldMin = ImGui::GetItemRectMin();
    const ImVec2 fieldMax = ImGui::GetItemRectMax();
    const bool active = ImGui::IsItemActive();
    bool submitted = false;
    if (entered && !busy) submitted = submitInput(executor);
    if (busy) ImGui::EndDisabled();
    ImGui::PopStyleColor(3);

    // A caret of our own for the unfocused field, shown for the first 0.53 of every 1.06 seconds.
    // Five characters of 8 pixels put it 40 pixels past the padding, and long text holds it at the
    // right edge.
    if (!active && std::fmod(ImGui::GetTime(), 1.06) < 0.53) {
        const float padX = ImGui::GetStyle().FramePadding.x;
        const float mWidth = ImGui::CalcTextSize("M").x;
        const float w = std::max(2.0f, 2 * dp());
        float x = fieldMin.x + padX + static_cast<float>(std::strlen(input_buf_)) * mWidth;
        x = std::min(x, fieldMax.x - padX - w);
        const float fieldHeight = fieldMax.y - fieldMin.y;
        draw->AddRectFilled(ImVec2(x, fieldMin.y + fieldHeight * 0.18f), ImVec2(x + w, fieldMax.y - fieldHeight * 0.18f),
                            light ? IM_COL32(0, 0, 0, 210) : IM_COL32(255, 255, 255, 210));
    }
    ImGui::PopFont();
    // The offset -1 means the item before, so no other item may come between the field and this
    // call. Enter takes the focus away, and this gives it back for the next command.
    if (submitted || focus_input_) ImGui::SetKeyboardFocusHere(-1);
    focus_input_ = false;
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + h));
    ImGui::Dummy(ImVec2(0, 0));
}

}  // namespace zentara::ui
