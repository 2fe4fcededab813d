// The mining controls card: thread count, memory estimate, idle mining, the benchmark row, the
// miner version row, the thread grid and the start/stop button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "data/settings.h"
#include "i18n/text_format.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/mining_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

constexpr unsigned kMinusGlyph = 0xE15B;
constexpr unsigned kPlusGlyph = 0xE145;
constexpr unsigned kIdleGlyph = 0xE8B5;
constexpr unsigned kScaleGlyph = 0xE429;
constexpr unsigned kStartStopGlyph = 0xE8AC;
constexpr unsigned kGpuGlyph = 0xEF5B;
constexpr unsigned kArrowGlyph = 0xE5C4;
constexpr unsigned kCancelGlyph = 0xE5CD;
constexpr unsigned kCheckGlyph = 0xE5CA;
constexpr unsigned kBenchGlyph = 0xE9E4;
constexpr unsigned kStopGlyph = 0xE5CD;
constexpr unsigned kStartGlyph = 0xEA3C;

float mining(const char* key, float fallback) {
    const float size = UISchema::instance().element("tabs.mining", key).size;
    return size > 0 ? size : fallback;
}

float animation(const char* key, float fallback) {
    const float size = UISchema::instance().element("animations", key).size;
    return size > 0 ? size : fallback;
}

bool lowSpec() { return IsLowSpecMode(); }

// A glyph square drawn leftwards from `right`; true when clicked. `right` moves past it. A
// disabled one takes no click and shows its tooltip without the hand.
bool iconToggle(const char* id, unsigned code, bool on, int onAlpha, PackedColor iconColor, const std::string& tip,
                float& right, float rowCentre, float gap, bool enabled = true) {
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const float side = icons->FontSize + 8 * Typography::instance().dpiScale;
    const ImVec2 min(right - side, rowCentre - side * 0.5f);
    const ImVec2 max(right, min.y + side);
    ImGui::SetCursorScreenPos(min);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(side, side));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ColorPalette& palette = GetColorPalette();
    if (on) draw->AddRectFilled(min, max, WithAlpha(palette.primary, onAlpha), side * 0.5f);
    const std::string icon = glyph(code);
    const ImVec2 size = measure(icons, icon);
    text(draw, icons, ImVec2(min.x + (side - size.x) * 0.5f, min.y + (side - size.y) * 0.5f), iconColor, icon);
    if (hovered(min, max) && enabled) handTooltip(tip);
    if (hovered(min, max) && !enabled) ThemedTooltip("%s", tip.c_str());
    right = min.x - gap;
    return clicked && enabled;
}

// The waits before idle mining starts, in seconds.
constexpr int kDelays[] = {30, 60, 120, 300, 600};
constexpr int kDefaultDelay = 120;

float toggleSide() { return iconFont(0, TypeStyle::Body2)->FontSize + 8 * Typography::instance().dpiScale; }

// The schema's width, but no wider than the longest item needs: the header row has room for
// the combos only at the width of what they show.
float comboWidth(float dpi, const std::vector<std::string>& items) {
    const float size = UISchema::instance().element("components.settings-page", "idle-combo-width").size;
    float needed = 0;
    for (const std::string& item : items) needed = std::max(needed, ImGui::CalcTextSize(item.c_str()).x);
    return std::min((size > 0 ? size : 64) * dpi, needed + 2 * ImGui::GetStyle().FramePadding.x);
}

std::vector<std::string> delayLabels() {
    std::vector<std::string> labels;
    for (const int seconds : kDelays) labels.push_back(IdleDelayLabel(seconds));
    return labels;
}

std::vector<std::string> threadLabels(int hardware) {
    std::vector<std::string> labels;
    for (int n = 1; n <= hardware; ++n) labels.push_back(std::to_string(n));
    return labels;
}

// A combo placed leftwards from `right`, vertically centred on the row.
template <class Draw>
void placedCombo(const char* id, const std::string& preview, const char* tip, float width, float& right,
                 float rowCentre, float gap, Draw items) {
    ImGui::SetCursorScreenPos(ImVec2(right - width, rowCentre - ImGui::GetFrameHeight() * 0.5f));
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, preview.c_str(), ImGuiComboFlags_NoArrowButton)) {
        items();
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr(tip));
    right -= width + gap;
}

void idleControls(const MiningFrame& frame, Settings& settings, float& right, float rowCentre) {
    const ColorPalette& palette = GetColorPalette();
    const float gap = 4 * frame.dpi;
    const bool idle = settings.mine_when_idle;
    if (iconToggle("##IdleMining", kIdleGlyph, idle, 0x3c, idle ? palette.primary : palette.onSurfaceDisabled,
                   tr(idle ? "mining_idle_on_tooltip" : "mining_idle_off_tooltip"), right, rowCentre, gap)) {
        settings.mine_when_idle = !settings.mine_when_idle;
        settings.save();
    }
    if (!settings.mine_when_idle) return;
    const bool scaling = settings.idle_thread_scaling;
    if (iconToggle("##IdleScaleMode", scaling ? kScaleGlyph : kStartStopGlyph, scaling, 0x28,
                   scaling ? palette.primary : palette.onSurfaceMedium,
                   tr(scaling ? "mining_idle_scale_on_tooltip" : "mining_idle_scale_off_tooltip"), right, rowCentre,
                   gap)) {
        settings.idle_thread_scaling = !settings.idle_thread_scaling;
        settings.save();
    }
    const bool gpu = settings.idle_gpu_aware;
    if (iconToggle("##IdleGpuAware", kGpuGlyph, gpu, 0x28, gpu ? palette.primary : palette.onSurfaceDisabled,
                   tr(gpu ? "mining_idle_gpu_on_tooltip" : "mining_idle_gpu_off_tooltip"), right, rowCentre, gap)) {
        settings.idle_gpu_aware = !settings.idle_gpu_aware;
        settings.save();
    }
    int shownDelay = kDefaultDelay;
    for (const int seconds : kDelays) {
        if (seconds == settings.mine_idle_delay) shownDelay = seconds;
    }
    placedCombo(scaling ? "##IdleDelayScale" : "##IdleDelay", IdleDelayLabel(shownDelay), "tt_idle_delay",
                comboWidth(frame.dpi, delayLabels()), right, rowCentre, gap, [&] {
        for (const int seconds : kDelays) {
            const bool selected = seconds == settings.mine_idle_delay;
            if (ImGui::Selectable(IdleDelayLabel(seconds).c_str(), selected)) {
                settings.mine_idle_delay = std::max(30, seconds);
                settings.save();
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
    });
    if (!scaling) return;
    const int hardware = frame.maxThreads;
    auto threadItems = [&](int& value) {
        for (int n = 1; n <= hardware; ++n) {
            const bool selected = n == value;
            if (ImGui::Selectable(std::to_string(n).c_str(), selected)) {
                value = n;
                settings.save();
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
    };
    const float threadsWidth = comboWidth(frame.dpi, threadLabels(hardware));
    const int idleShown = settings.idle_threads_idle >= 1 ? settings.idle_threads_idle : hardware;
    placedCombo("##IdleThreadsIdle", std::to_string(idleShown), "mining_idle_threads_idle_tooltip", threadsWidth, right,
                rowCentre, gap, [&] { threadItems(settings.idle_threads_idle); });
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string arrow = glyph(kArrowGlyph);
    const ImVec2 arrowSize = measure(icons, arrow);
    text(frame.draw, icons, ImVec2(right - arrowSize.x, rowCentre - arrowSize.y * 0.5f), palette.onSurfaceDisabled,
         arrow);
    right -= arrowSize.x + gap;
    const int activeShown =
        settings.idle_threads_active >= 1 ? settings.idle_threads_active : (hardware < 4 ? 1 : hardware / 2);
    placedCombo("##IdleThreadsActive", std::to_string(activeShown), "mining_idle_threads_active_tooltip", threadsWidth,
                right, rowCentre, gap, [&] { threadItems(settings.idle_threads_active); });
}

// What idleControls takes of the row, leftwards from its right edge.
float idleControlsWidth(const MiningFrame& frame, const Settings& settings) {
    const float gap = 4 * frame.dpi;
    const float toggle = toggleSide() + gap;
    if (!settings.mine_when_idle) return toggle;
    float width = 3 * toggle + comboWidth(frame.dpi, delayLabels()) + gap;
    if (!settings.idle_thread_scaling) return width;
    const ImVec2 arrow = measure(iconFont(0, TypeStyle::Body2), glyph(kArrowGlyph));
    return width + 2 * (comboWidth(frame.dpi, threadLabels(frame.maxThreads)) + gap) + arrow.x + gap;
}

void benchmarkControls(const MiningFrame& frame, float& right, float rowCentre, float rowBottom, float leftLimit) {
    const ColorPalette& palette = GetColorPalette();
    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    const float gap = 4 * frame.dpi;
    ImFont* caption = styleFont(TypeStyle::Caption);
    if (benchmark.isRunning()) {
        // The cancel button goes left of the bar, inside the limit too.
        const float width =
            std::min(180 * frame.hScale, std::max(0.0f, right - leftLimit - toggleSide() - 2 * gap));
        const ImVec2 barMin(right - width, rowBottom - 4 * frame.dpi);
        frame.draw->AddRectFilled(barMin, ImVec2(right, rowBottom), WithAlpha(palette.onSurface, 0x1e), 2 * frame.dpi);
        frame.draw->AddRectFilled(barMin, ImVec2(barMin.x + width * benchmark.progress(), rowBottom), palette.primary,
                                  2 * frame.dpi);
        const std::string label = BenchmarkProgressText(benchmark);
        const ImVec2 size = measure(caption, label);
        text(frame.draw, caption, ImVec2(barMin.x + (width - size.x) * 0.5f, barMin.y - 2 * frame.dpi - size.y),
             palette.onSurfaceMedium, label);
        right = barMin.x - gap;
        if (iconToggle("##BenchCancel", kCancelGlyph, false, 0, palette.onSurfaceMedium, tr("mining_benchmark_cancel"),
                       right, rowCentre, gap)) {
            PressBenchmarkCancel(*frame.host);
        }
        return;
    }
    if (benchmark.state == MiningBenchmark::Done && benchmark.bestThreads > 0) {
        const std::string label = std::string(tr("mining_benchmark_result")) + ": " +
                                  BenchmarkThreadsText(benchmark.bestThreads) + format(" (%.1f H/s)", benchmark.bestHashrate);
        const ImVec2 size = measure(caption, label);
        text(frame.draw, caption, ImVec2(right - size.x, rowCentre - size.y * 0.5f),
             WithAlpha(palette.success, 0xdc), label);
        right -= size.x + gap;
        if (iconToggle("##BenchDismiss", kCheckGlyph, false, 0, WithAlpha(palette.success, 0xc8),
                       tr("mining_benchmark_dismiss"), right, rowCentre, gap)) {
            benchmark.reset();
        }
        return;
    }
    // Without a miner there is nothing to measure: greyed out, the tooltip saying where one comes from.
    if (!frame.minerFound) {
        iconToggle("##BenchStart", kBenchGlyph, false, 0, palette.onSurfaceDisabled,
                   tr(NoMinerKey(frame.host->staysOnThisComputer())), right, rowCentre, gap, false);
        return;
    }
    if (iconToggle("##BenchStart", kBenchGlyph, false, 0, palette.onSurfaceMedium, tr("mining_benchmark_tooltip"),
                   right, rowCentre, gap)) {
        PressBenchmarkStart(*frame.host, *frame.page, frame.maxThreads);
    }
}

float benchmarkControlsWidth(const MiningFrame& frame) {
    const MiningBenchmark& benchmark = MiningBenchmarkRecord();
    const float gap = 4 * frame.dpi;
    const float toggle = toggleSide() + gap;
    ImFont* caption = styleFont(TypeStyle::Caption);
    if (benchmark.isRunning()) {
        const float label = measure(caption, BenchmarkProgressText(benchmark)).x;
        return std::min(180 * frame.hScale, label) + gap + toggle;
    }
    if (benchmark.state == MiningBenchmark::Done && benchmark.bestThreads > 0) {
        const std::string label = std::string(tr("mining_benchmark_result")) + ": " +
                                  BenchmarkThreadsText(benchmark.bestThreads) + format(" (%.1f H/s)", benchmark.bestHashrate);
        return measure(caption, label).x + gap + toggle;
    }
    return toggle;
}

MinerVersionRow minerVersionRow(const MiningFrame& frame, const Settings& settings) {
    MiningPageState& page = *frame.page;
    const WalletState& state = *frame.state;
    if (!state.minerVersion.empty()) page.cachedMinerVersion = state.minerVersion;
    std::string installed = page.cachedMinerVersion;
    if (installed.empty()) installed = frame.host->minerVersionString();
    if (installed.empty()) installed = settings.xmrig_version;
    return DescribeMinerVersion(installed, page.latestMinerVersion);
}

float versionRowWidth(const MinerVersionRow& row, float dpi) {
    ImFont* caption = styleFont(TypeStyle::Caption);
    return measure(caption, row.buttonLabel).x + 16 * dpi + 6 * dpi + measure(caption, row.currentText).x + 8 * dpi;
}

// The update dialog lists the releases from the release server: a wallet that stays on this
// computer does not ask it, so the button is greyed out and says why.
void versionRow(const MiningFrame& frame, const MinerVersionRow& row, float& right, float rowCentre) {
    const ColorPalette& palette = GetColorPalette();
    const WalletState& state = *frame.state;
    const bool local = frame.host->staysOnThisComputer();
    const bool dimmed = state.poolMining || local;
    constexpr PackedColor kGreen = IM_COL32(120, 190, 130, 255);
    constexpr PackedColor kAmber = IM_COL32(214, 158, 74, 255);

    ImFont* caption = styleFont(TypeStyle::Caption);
    const float dpi = frame.dpi;
    const ImVec2 labelSize = measure(caption, row.buttonLabel);
    const float width = labelSize.x + 16 * dpi;
    const float height = caption->FontSize + 6 * dpi;
    const ImVec2 min(right - width, rowCentre - height * 0.5f);
    const ImVec2 max(right, min.y + height);
    ImGui::SetCursorScreenPos(min);
    const bool clicked = ImGui::InvisibleButton("##XmrigUpdateBtn", ImVec2(width, height));
    const bool isHovered = hovered(min, max);
    PackedColor fill = WithAlpha(palette.onSurface, 0x1c);
    if (dimmed) {
        fill = WithAlpha(palette.onSurface, 0x0c);
    } else if (isHovered) {
        fill = palette.divider;
    }
    frame.draw->AddRectFilled(min, max, fill, 0.3f * height);
    PackedColor labelColor = palette.onSurfaceMedium;
    if (dimmed) {
        labelColor = palette.onSurfaceDisabled;
    } else if (row.upToDate) {
        labelColor = kGreen;
    } else if (row.updateAvailable) {
        labelColor = kAmber;
    }
    text(frame.draw, caption, ImVec2(min.x + 8 * dpi, min.y + (height - labelSize.y) * 0.5f), labelColor,
         row.buttonLabel);
    if (isHovered && local) {
        ThemedTooltip("%s", tr("mining_local_no_releases"));
    } else if (isHovered) {
        handTooltip(tr(state.poolMining ? "xmrig_stop_mining_first" : "xmrig_update_title"));
    }
    if (clicked && !dimmed) frame.host->openMinerUpdateDialog();

    const ImVec2 currentSize = measure(caption, row.currentText);
    PackedColor currentColor = palette.onSurfaceDisabled;
    if (row.upToDate) {
        currentColor = kGreen;
    } else if (row.updateAvailable) {
        currentColor = kAmber;
    }
    text(frame.draw, caption, ImVec2(min.x - 6 * dpi - currentSize.x, rowCentre - currentSize.y * 0.5f), currentColor,
         row.currentText);
    right = min.x - 6 * dpi - currentSize.x - 8 * dpi;
}

void stepButton(const char* id, unsigned code, bool enabled, const char* tip, float side, ImDrawList* draw,
                const std::function<void()>& onClick) {
    const ColorPalette& palette = GetColorPalette();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + side, min.y + side);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(side, side));
    const bool isHovered = enabled && hovered(min, max);
    const float rounding = mining("cell-rounding", 4);
    draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, isHovered ? 0x19 : 0x08), rounding);
    draw->AddRect(min, max, WithAlpha(palette.onSurface, !enabled ? 0x0f : isHovered ? 0x50 : 0x23), rounding);
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string icon = glyph(code);
    const ImVec2 size = measure(icons, icon);
    text(draw, icons, ImVec2(min.x + (side - size.x) * 0.5f, min.y + (side - size.y) * 0.5f),
         WithAlpha(palette.onSurface, !enabled ? 0x1e : isHovered ? 0xa0 : 0x50), icon);
    if (isHovered) handTooltip(tr(tip));
    if (clicked && enabled) onClick();
}

}  // namespace

void RenderMiningControls(const MiningFrame& frame) {
    MiningPageHost& host = *frame.host;
    MiningPageState& page = *frame.page;
    Settings* settings = host.settings();
    if (!settings) return;
    const WalletState& state = *frame.state;
    const ColorPalette& palette = GetColorPalette();
    const float dpi = frame.dpi;
    const float available = ImGui::GetContentRegionAvail().x;
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    ImFont* overline = styleFont(TypeStyle::Overline);
    const std::vector<int> cells = ThreadCells(frame.maxThreads);

    const float ratio = mining("btn-max-width-ratio", 0.35f);
    const float gridWidth = available - std::min(available * ratio, mining("button-max-width-clamp", 120) * dpi) -
                            frame.spacing - 2 * frame.margin;
    float cellMax = UISchema::instance().element("tabs.mining", "cell-max-size").size;
    if (cellMax <= 0) cellMax = 42;
    const float cell = std::clamp(mining("cell-size", 26) * frame.vScale, mining("cell-min-size", 18) * dpi,
                                  cellMax * dpi);
    const float cellGap = std::max(mining("cell-gap-ratio", 0.2f) * cell, mining("cell-gap-min", 2));
    const int count = static_cast<int>(cells.size());
    const int columns = std::clamp(static_cast<int>((gridWidth + cellGap) / (cell + cellGap)), 1, count);
    const int rows = (count + columns - 1) / columns;
    const float gridHeight = rows * cell + (rows - 1) * cellGap;

    const Spacing sp = scaledSpacing();
    const float headerHeight = std::max(caption->FontSize + sp.xs, ImGui::GetFrameHeight());
    const float minHeight = mining("control-card-min-height", 60) * dpi;
    float cardHeight = 0;
    float buttonWidth = 0;
    float cardWidth = 0;
    // The right-hand group may take a second header row, which makes the card (and so the
    // square start button beside it) taller.
    auto sizeCard = [&](int headerRows) {
        cardHeight = frame.margin + headerRows * headerHeight + (headerRows - 1) * sp.xs + sp.lg + gridHeight +
                     frame.margin;
        cardHeight =
            cardHeight < minHeight ? minHeight : std::min(cardHeight, std::max(minHeight, frame.controlsHeight * 2));
        buttonWidth = cardHeight;
        if (available * ratio < cardHeight + frame.spacing) buttonWidth = available * ratio;
        cardWidth = available - buttonWidth - frame.spacing;
    };

    const std::string title = tr("mining_threads");
    const std::string counts = format("  %d / %d", page.threadCount, frame.maxThreads);
    const std::string ram =
        "  " + formatText(tr("mining_ram_estimate"), EstimateMinerRamGb(page.threadCount, SchemaMinerRamFigures()));
    const float leftPartWidth = measure(overline, title).x + measure(subtitle, counts).x + measure(caption, ram).x;
    const float side = ImGui::GetFrameHeight();
    const float groupWidth = 2 * side + 46 * dpi + 4 * dpi;
    const MinerVersionRow versionLine = minerVersionRow(frame, *settings);
    float rightWidth = idleControlsWidth(frame, *settings);
    if (page.poolModeActive) {
        rightWidth += benchmarkControlsWidth(frame);
        if (!MiningBenchmarkRecord().isRunning()) rightWidth += versionRowWidth(versionLine, dpi);
    }
    const float activeDot = mining("active-dot-radius", 3) + 2 * frame.hScale;
    if (state.generate) rightWidth += 2 * activeDot + 4 * dpi + measure(caption, tr("mining_active")).x;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    auto place = [&] {
        return PlaceMiningHeader(origin.x + frame.margin, origin.x + cardWidth - frame.margin,
                                 origin.x + frame.margin + leftPartWidth, groupWidth, rightWidth, frame.spacing);
    };
    sizeCard(1);
    MiningHeaderPlacement placement = place();
    if (placement.rightGroupBelow) {
        sizeCard(2);
        placement = place();
        placement.rightGroupBelow = true;
    }
    const ImVec2 cardMax(origin.x + cardWidth, origin.y + cardHeight);
    DrawGlassPanel(frame.draw, origin, cardMax, frame.glass);

    // Header, left part.
    const float rowTop = origin.y + frame.margin;
    const float rowCentre = rowTop + headerHeight * 0.5f;
    float x = origin.x + frame.margin;
    text(frame.draw, overline, ImVec2(x, rowCentre - overline->FontSize * 0.5f), palette.onSurfaceMedium, title);
    x += measure(overline, title).x;
    text(frame.draw, subtitle, ImVec2(x, rowCentre - subtitle->FontSize * 0.5f), palette.onSurface, counts);
    x += measure(subtitle, counts).x;
    text(frame.draw, caption, ImVec2(x, rowCentre - caption->FontSize * 0.5f), palette.onSurfaceDisabled, ram);
    x += measure(caption, ram).x;

    // Fewer, input, more, centred on the card unless the right-hand group needs the room.
    ImGui::SetCursorScreenPos(ImVec2(placement.stepperLeft, rowCentre - side * 0.5f));
    const int maximum = frame.maxThreads;
    stepButton("##ThreadMinus", kMinusGlyph, page.threadCount > 1, "mining_threads_minus_tooltip", side, frame.draw,
               [&] { ApplyThreadCount(host, page, std::clamp(page.threadCount - 1, 1, maximum)); });
    ImGui::SameLine(0, 2 * dpi);
    int typed = page.threadCount;
    ImGui::SetNextItemWidth(46 * dpi);
    const float textWidth = ImGui::CalcTextSize(std::to_string(typed).c_str()).x;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(std::max((46 * dpi - textWidth) * 0.5f, ImGui::GetStyle().FramePadding.x),
                               ImGui::GetStyle().FramePadding.y));
    if (ImGui::InputInt("##ThreadCountInput", &typed, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue)) {
        const int clamped = std::clamp(typed, 1, maximum);
        if (clamped != page.threadCount) ApplyThreadCount(host, page, clamped);
    }
    ImGui::PopStyleVar();
    const float groupRight = ImGui::GetItemRectMax().x + 2 * dpi + side;
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("mining_threads_input_tooltip"));
    ImGui::SameLine(0, 2 * dpi);
    stepButton("##ThreadPlus", kPlusGlyph, page.threadCount < maximum, "mining_threads_plus_tooltip", side, frame.draw,
               [&] { ApplyThreadCount(host, page, std::min(page.threadCount + 1, maximum)); });

    // Header, right part, leftwards, on the title's row or on a row of its own below it.
    const float rightTop = placement.rightGroupBelow ? rowTop + headerHeight + sp.xs : rowTop;
    const float rightCentre = rightTop + headerHeight * 0.5f;
    const float rightLimit = placement.rightGroupBelow ? origin.x + frame.margin : groupRight + frame.spacing;
    const float rightEdge = cardMax.x - frame.margin;
    float right = rightEdge;
    idleControls(frame, *settings, right, rightCentre);
    if (page.poolModeActive) {
        benchmarkControls(frame, right, rightCentre, rightTop + headerHeight, rightLimit);
        if (!MiningBenchmarkRecord().isRunning()) versionRow(frame, versionLine, right, rightCentre);
    }
    if (state.generate) {
        const double t = ImGui::GetTime();
        const float pulse = lowSpec() ? animation("pulse-base-normal", 0.7f)
                                      : static_cast<float>(std::sin(t * animation("pulse-speed-normal", 3)) *
                                                               animation("pulse-amp-normal", 0.3f) +
                                                           animation("pulse-base-normal", 0.7f));
        frame.draw->AddCircleFilled(ImVec2(right - activeDot, rightCentre), activeDot,
                                    WithAlpha(palette.success, static_cast<int>(255 * std::clamp(pulse, 0.0f, 1.0f))));
        const std::string active = tr("mining_active");
        const ImVec2 size = measure(caption, active);
        text(frame.draw, caption, ImVec2(right - 2 * activeDot - 4 * dpi - size.x, rightCentre - size.y * 0.5f),
             WithAlpha(palette.success, 0xc8), active);
        right -= 2 * activeDot + 4 * dpi + size.x;
    }
    page.header.card = {origin, cardMax};
    page.header.title = {ImVec2(origin.x + frame.margin, rowTop), ImVec2(x, rowTop + headerHeight)};
    page.header.stepper = {ImVec2(placement.stepperLeft, rowCentre - side * 0.5f),
                           ImVec2(groupRight, rowCentre + side * 0.5f)};
    page.header.right = {ImVec2(right, rightTop), ImVec2(rightEdge, rightTop + headerHeight)};

    // The grid.
    const float gridTop = (placement.rightGroupBelow ? rightTop : rowTop) + headerHeight + sp.lg;
    const float usedWidth = columns * cell + (columns - 1) * cellGap;
    const float gridLeft = origin.x + frame.margin + std::max(0.0f, (gridWidth - usedWidth) * 0.5f);
    const bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    const bool benchmarkRunning = MiningBenchmarkRecord().isRunning();
    const float rounding = mining("cell-rounding", 4);
    int hoveredCell = -1;
    for (int i = 0; i < count; ++i) {
        const ImVec2 min(gridLeft + (i % columns) * (cell + cellGap), gridTop + (i / columns) * (cell + cellGap));
        const ImVec2 max(min.x + cell, min.y + cell);
        const bool isHovered = hoveredCell < 0 && hovered(min, max);
        if (isHovered) hoveredCell = i;
        const int value = cells[static_cast<std::size_t>(i)];
        const bool active = value <= page.threadCount;
        PackedColor fill;
        PackedColor outline;
        float outlineWidth = mining("cell-border-thickness", 1);
        if (!active) {
            fill = WithAlpha(palette.onSurface, isHovered ? 0x19 : 0x08);
            outline = WithAlpha(palette.onSurface, isHovered ? 0x50 : 0x23);
            outlineWidth = 1;
        } else if (state.generate) {
            const float p = lowSpec() ? 0.5f
                                      : static_cast<float>(std::sin(i * animation("heat-glow-phase-offset", 0.4f) +
                                                                    animation("heat-glow-speed", 2) * ImGui::GetTime()) *
                                                               0.5 +
                                                           0.5);
            const PackedColor base = UISchema::instance().resolveColor("var(--mining-heat-glow)", palette.primary);
            auto raise = [&](int shift) {
                const float c = static_cast<float>((base >> shift) & 0xFF);
                return static_cast<PackedColor>(std::min(255.0f, c + (255 - c) * 0.3f * p)) << shift;
            };
            fill = WithAlpha(raise(0) | raise(8) | raise(16), static_cast<int>(180 + 60 * p));
            outline = WithAlpha(palette.primary, static_cast<int>(160 + 60 * p));
            outlineWidth = mining("active-cell-border-thickness", 1.5f);
        } else {
            fill = WithAlpha(palette.primary, isHovered ? 0xdc : 0xb4);
            outline = palette.primary;
        }
        frame.draw->AddRectFilled(min, max, fill, rounding);
        frame.draw->AddRect(min, max, outline, rounding, 0, outlineWidth);
        const std::string number = std::to_string(value);
        const ImVec2 size = measure(caption, number);
        const PackedColor numberColor =
            active ? UISchema::instance().resolveColor("var(--on-primary)", IM_COL32(255, 255, 255, 0xe6))
                   : WithAlpha(palette.onSurface, 0x50);
        text(frame.draw, caption, ImVec2(min.x + (cell - size.x) * 0.5f, min.y + (cell - size.y) * 0.5f), numberColor,
             number);
        if (isHovered && !benchmarkRunning) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    if (hoveredCell >= 0 && !benchmarkRunning && !popupOpen && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        page.threadDragActive = true;
        ApplyThreadCount(host, page, cells[static_cast<std::size_t>(hoveredCell)]);
    } else if (page.threadDragActive && ImGui::IsMouseDown(ImGuiMouseButton_Left) && hoveredCell >= 0) {
        const int value = cells[static_cast<std::size_t>(hoveredCell)];
        if (value != page.threadCount) ApplyThreadCount(host, page, value);
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) page.threadDragActive = false;

    // The start/stop button.
    const ImVec2 buttonMin(cardMax.x + frame.spacing, origin.y);
    const ImVec2 buttonMax(buttonMin.x + buttonWidth, buttonMin.y + cardHeight);
    // A running benchmark mines, also between its steps: its button stops it.
    const bool minerOn = frame.miningActive || benchmarkRunning;
    const MineBlock block =
        MineButtonBlock(state.poolMining || benchmarkRunning, state.generate, frame.minerFound, page.payout);
    const bool disabled = block != MineBlock::None;
    const bool isHovered = hovered(buttonMin, buttonMax) && !popupOpen;
    GlassPanelSpec look = frame.glass;
    if (minerOn) {
        look.fillAlpha = static_cast<int>(
            20 + 30 * (lowSpec() ? animation("pulse-base-glow", 0.5f)
                                 : std::sin(ImGui::GetTime() * animation("pulse-speed-slow", 1.5f)) *
                                           animation("pulse-amp-glow", 0.3f) +
                                       animation("pulse-base-glow", 0.5f)));
    } else {
        look.fillAlpha = isHovered ? 30 : 18;
    }
    DrawGlassPanel(frame.draw, buttonMin, buttonMax, look);
    if (!disabled && isHovered) {
        frame.draw->AddRectFilled(buttonMin, buttonMax,
                                  minerOn ? WithAlpha(palette.error, 0x19) : WithAlpha(palette.success, 0x14),
                                  frame.glass.rounding);
    }
    ImFont* bigIcons = iconFont(3, TypeStyle::H3);
    const std::string icon = glyph(minerOn ? kStopGlyph : kStartGlyph);
    const ImVec2 iconSize = measure(bigIcons, icon);
    PackedColor iconColor = palette.onSurfaceMedium;
    if (disabled) {
        iconColor = palette.onSurfaceDisabled;
    } else if (minerOn) {
        iconColor = WithAlpha(palette.error, 200 + static_cast<int>(55 * animation("pulse-base-normal", 0.7f)));
    } else if (isHovered) {
        iconColor = palette.success;
    }
    const float centreX = (buttonMin.x + buttonMax.x) * 0.5f;
    const std::string label = tr(minerOn ? "mining_stop" : "mining_mine");
    const ImVec2 labelSize = measure(overline, label);
    float iconCentre = buttonMin.y + mining("button-icon-y-ratio", 0.42f) * cardHeight;
    float labelCentre = buttonMin.y + mining("button-label-y-ratio", 0.72f) * cardHeight;
    // Ratios that would lay the label over the icon stack the two, centred.
    if (labelCentre - iconCentre < (iconSize.y + labelSize.y) * 0.5f) {
        const float top = buttonMin.y + (cardHeight - iconSize.y - labelSize.y) * 0.5f;
        iconCentre = top + iconSize.y * 0.5f;
        labelCentre = top + iconSize.y + labelSize.y * 0.5f;
    }
    text(frame.draw, bigIcons, ImVec2(centreX - iconSize.x * 0.5f, iconCentre - iconSize.y * 0.5f), iconColor, icon);
    PackedColor labelColor = WithAlpha(palette.onSurface, 0xa0);
    if (minerOn) {
        labelColor = WithAlpha(palette.error, 0xdc);
    } else if (disabled) {
        labelColor = WithAlpha(palette.onSurface, 0x32);
    }
    text(frame.draw, overline, ImVec2(centreX - labelSize.x * 0.5f, labelCentre - labelSize.y * 0.5f), labelColor,
         label);
    ImGui::SetCursorScreenPos(buttonMin);
    ImGui::InvisibleButton("##MineButton", ImVec2(std::max(1.0f, buttonWidth), std::max(1.0f, cardHeight)));
    if (isHovered) {
        if (!disabled) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ThemedTooltip("%s", tr(MineButtonTooltipKey(block, minerOn, host.staysOnThisComputer())));
        if (!disabled && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) PressMineButton(host, page);
    }

    ImGui::SetCursorScreenPos(ImVec2(origin.x, cardMax.y));
    ImGui::Dummy(ImVec2(available, 0));
    ImGui::Dummy(ImVec2(0, frame.spacing));
}

}  // namespace zentara::ui
