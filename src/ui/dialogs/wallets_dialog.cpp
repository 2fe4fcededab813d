/*
 * Draws the modal wallet list and turns its clicks into wallet switches. Opening only records the
 * host and asks for a rescan; the next drawn frame collects the files, starts background probing,
 * and from then on reads a locked snapshot of the probe results. The file list, probe results,
 * index facts and active flags are parallel arrays joined by position, so the list and its probe
 * batch must be replaced together. Actions that could change the list while rows are being drawn
 * are put off, either to the end of the frame or through the rescan flag. The state lives in the
 * current page's store, not in the class, whose methods fetch it on demand.
 */
#include "ui/dialogs/wallets_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "data/settings.h"
#include "data/wallet_index.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/folder_picker.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/dialogs/wallets_dialog_rules.h"
#include "ui/render/scroll_fade.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::ui {

namespace fs = std::filesystem;
using namespace header;

namespace {

// The position of a file in `entries` is also its probe job's index and its place in the batch
// results, so reordering this vector in place would attach results to the wrong files. Sorting
// therefore produces a separate list of indices. `host` is a borrowed pointer and has to stay
// valid while the dialog can be drawn.
struct State {
    bool open = false;
    DialogHost* host = nullptr;
    bool rescanPending = false;
    std::vector<WalletsDialog::WalletFile> entries;
    WalletsDialog::SortKey sortKey = WalletsDialog::SortKey::Created;
    bool sortDescending = true;
    WalletProbeRunner probe;
    // Holds the text and its terminating zero, so at most 127 bytes can be typed. The buffer is
    // edited in place by ImGui and read back as a C string.
    std::array<char, 128> newWalletName{};
};

State& state() { return CurrentPageStates().get<State>(); }

// Without settings the name falls back to "wallet.dat", so that row can still be marked active.
std::string activeWalletName(DialogHost& host) {
    const Settings* settings = host.settings();
    return settings ? settings->active_wallet_file : std::string("wallet.dat");
}

// Strips trailing slashes so that a later folder + "/" + file has exactly one separator:
// "/data/node//" becomes "/data/node". The size test stops at one character, which keeps the root
// "/" from becoming empty.
std::string dataFolder() {
    std::string folder = util::getDataDir();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

struct BadgeLook {
    const char* glyph;
    PackedColor color;
    const char* shortKey;
    const char* longKey;
};

// There is no default case, so compilers that check enum switches can point out a new badge
// without a look. Unknown breaks out to the final return, which also catches a value outside the
// enum and means the function always returns usable strings.
BadgeLook badgeLook(WalletBadge badge, const ColorPalette& palette) {
    switch (badge) {
    case WalletBadge::Seed:
        return {"\xEE\xA8\xB5", Alpha(palette.success, 0xEB), "wallets_badge_seed_short", "wallets_badge_seed"};
    case WalletBadge::Encrypted:
        return {"\xEE\xA2\x97", Alpha(palette.warning, 0xF0), "wallets_badge_encrypted_short", "wallets_badge_encrypted"};
    case WalletBadge::Legacy:
        return {"\xEE\xA2\x89", Alpha(palette.onSurfaceMedium, 0xDC), "wallets_badge_legacy_short", "wallets_badge_legacy"};
    case WalletBadge::Hd:
        return {"\xEE\xA5\xBA", Alpha(palette.onSurfaceMedium, 0xD2), "wallets_badge_hd_short", "wallets_badge_hd"};
    case WalletBadge::Unknown:
        break;
    }
    return {"\xEE\xA3\xBD", Alpha(palette.onSurfaceMedium, 0xB9), "wallets_badge_unknown_short", "wallets_badge_unknown"};
}

// Measures a single unwrapped line at the font's own size: FLT_MAX lifts the width limit and 0
// turns wrapping off. A null font is measured with the current ImGui font instead.
float textWidth(ImFont* font, const std::string& text) {
    return font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x : ImGui::CalcTextSize(text.c_str()).x;
}

}  // namespace

// Does no file work itself. Opening again while already open is harmless to the list: it replaces
// the host and rescans on the next render.
void WalletsDialog::open(DialogHost& host) {
    State& s = state();
    s.open = true;
    s.host = &host;
    s.rescanPending = true;
}

// Cancels probing and closes the folder picker too, because the picker is drawn from this dialog's
// render and would otherwise still count as open the next time the dialog is shown.
void WalletsDialog::close() {
    state().open = false;
    state().probe.cancel();
    FolderPicker::close();
}

bool WalletsDialog::isOpen() { return state().open; }
void WalletsDialog::considerFile(const std::filesystem::directory_entry& entry, bool inDataDir,
                                 std::vector<WalletFile>& entries, std::set<std::string>& seen) {
    ConsiderWalletFile(entry, inDataDir, entries, seen);
}

void WalletsDialog::collectFromFolder(const std::string& folder, bool inDataDir, bool recursive,
                                      std::vector<WalletFile>& entries, std::set<std::string>& seen) {
    CollectWalletFiles(folder, inDataDir, recursive, entries, seen);
}

WalletsDialog::ProbeResult WalletsDialog::probeFile(const std::string& path, uint64_t& budget) {
    return ProbeWalletFile(path, budget);
}

// The batch is passed as a shared pointer by value, so the prober holds its own reference and the
// results outlive a runner that has moved on to another batch.
void WalletsDialog::probeFiles(std::shared_ptr<ProbeBatch> batch, std::vector<ProbeJob> jobs) {
    ProbeWalletFiles(std::move(batch), std::move(jobs));
}

// Returns the live list, not a copy. A reference to one of its elements dies at the next scan,
// which clears the vector.
const std::vector<WalletsDialog::WalletFile>& WalletsDialog::entries() { return state().entries; }
std::shared_ptr<WalletsDialog::ProbeBatch> WalletsDialog::probeBatch() { return state().probe.current(); }
void WalletsDialog::setNewWalletName(std::string_view name) { CopyToBuffer(state().newWalletName, name); }
std::string WalletsDialog::newWalletName() { return state().newWalletName.data(); }
// Needs no rescan: render recomputes the order from these two values on each frame it draws.
void WalletsDialog::setSort(SortKey key, bool descending) {
    state().sortKey = key;
    state().sortDescending = descending;
}

// Copies the results under the batch's mutex, so the caller can use them for a whole frame without
// holding the lock. The local shared pointer keeps the batch alive during the copy. With no batch
// the result is empty, hence shorter than the file list, and callers must check the index.
std::vector<WalletsDialog::ProbeResult> WalletsDialog::probeResults() {
    const std::shared_ptr<ProbeBatch> batch = state().probe.current();
    if (!batch) return {};
    std::lock_guard<std::mutex> lock(batch->mutex);
    return batch->results;
}

// Rebuilds the list and starts a new probe run. The old run is cancelled before the entries are
// cleared because its job indices refer to the old list. One `seen` set passes through the data
// folder first and then the extra folders, so what an earlier folder recorded is known to the
// later ones. Only the extra folders are searched recursively.
void WalletsDialog::scan() {
    State& s = state();
    s.probe.cancel();
    s.entries.clear();
    std::set<std::string> seen;
    collectFromFolder(util::getDataDir(), true, false, s.entries, seen);
    if (s.host) {
        if (const WalletIndex* index = s.host->walletIndex()) {
            for (const std::string& folder : index->extraFolders) collectFromFolder(folder, false, true, s.entries, seen);
        }
    }
    std::vector<ProbeJob> jobs;
    jobs.reserve(s.entries.size());
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        // The index travels with the path, so a result can be stored in its file's slot in
        // whatever order the jobs finish.
        jobs.push_back({s.entries[i].folder + "/" + s.entries[i].file, i});
    }
    s.probe.start(s.entries.size(), std::move(jobs), s.host && s.host->sweepActive());
}

// Opens a wallet that lies outside the data folder by linking it there and switching to the name
// the link received, which is why `linked.name` is used and not `wallet.file`. The dialog closes
// only on success; after a failure it stays open for another choice.
void WalletsDialog::openWallet(DialogHost& host, const WalletFile& wallet) {
    // This edition cannot switch the node at all: say so and leave the data folder alone.
    if (const std::string refusal = host.walletSwitchRefusal(); !refusal.empty()) {
        Notifications::instance().warning(refusal);
        return;
    }
    const InPlaceLink linked = LinkWalletInPlace(dataFolder(), wallet);
    switch (linked.outcome) {
    // The list is out of date if the source is gone, so it is rebuilt at once. This clears
    // `entries`, so `wallet` must not refer to an element of it.
    case InPlaceLinkOutcome::SourceMissing: scan(); return;
    case InPlaceLinkOutcome::Occupied:
    case InPlaceLinkOutcome::Failed: Notifications::instance().error(tr("wallets_open_failed")); return;
    case InPlaceLinkOutcome::Linked:
    case InPlaceLinkOutcome::Reused: break;
    }
    host.switchWallet(linked.name);
    state().open = false;
}

// Creates no file here: it only asks the host to switch to a name that passed the check and does
// not exist yet. The checks run before any state changes, so a rejected name stays in the input
// box to be corrected.
void WalletsDialog::createWallet(DialogHost& host) {
    State& s = state();
    const NewWalletName typed = CheckNewWalletName(dataFolder(), s.newWalletName.data());
    if (typed.check == NewWalletNameCheck::Invalid) {
        Notifications::instance().warning(tr("wallets_name_invalid"));
        return;
    }
    if (typed.check == NewWalletNameCheck::Exists) {
        Notifications::instance().warning(tr("wallets_exists"));
        return;
    }
    // Announce a restart only when one can happen.
    if (const std::string refusal = host.walletSwitchRefusal(); !refusal.empty()) {
        Notifications::instance().warning(refusal);
        return;
    }
    // Cleared only once nothing can refuse the request any more. The switch below uses
    // `typed.name`, which does not depend on this buffer.
    s.newWalletName.fill(0);
    Notifications::instance().info(tr("wallets_creating"));
    host.switchWallet(typed.name);
    s.open = false;
}

void WalletsDialog::addExtraFolder(DialogHost& host, const std::string& folder) {
    std::error_code ec;
    // The error_code overload reports an unreadable path as "not a directory" instead of throwing
    // through the UI frame.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        Notifications::instance().warning(tr("wallets_folder_invalid"));
        return;
    }
    // The index is written to disk only when it accepted the folder. The rescan below is requested
    // in either case.
    if (WalletIndex* index = host.walletIndex(); index && index->addExtraFolder(folder)) index->save();
    state().rescanPending = true;
}

// Draws one frame. The order matters: a pending scan runs first, then results and facts are
// gathered for the list as it now stands, then the height is computed, and only then is the dialog
// begun. After that point `entries` must stay untouched until the overlay has ended.
void WalletsDialog::render() {
    State& s = state();
    if (!s.open || !s.host) return;
    // The picker takes the dialog's place while it is open. A rescan requested by its callback
    // waits for the first frame drawn without it.
    if (FolderPicker::isOpen()) {
        FolderPicker::render();
        return;
    }
    if (s.rescanPending) {
        // Reset before the scan, so a request made later in this frame survives to the next one.
        s.rescanPending = false;
        scan();
    }
    s.probe.reap();
    DialogHost& host = *s.host;
    const ColorPalette& palette = GetColorPalette();
    const float scale = DialogScale();
    const ImVec2 viewport = ImGui::GetMainViewport()->Size;

    const std::vector<ProbeResult> results = probeResults();
    const std::string activeName = activeWalletName(host);
    const std::size_t n = s.entries.size();
    std::vector<bool> active(n);
    // -1 means the address count is unknown, which keeps such a wallet distinct from one known to
    // have 0 addresses when sorting.
    std::vector<int64_t> addressCounts(n, -1);
    std::vector<WalletRowFacts> facts(n);
    WalletIndex* index = host.walletIndex();
    for (std::size_t i = 0; i < n; ++i) {
        active[i] = IsActiveWalletRow(s.entries[i], activeName);
        // The index is looked up by bare file name, so only files in the data folder qualify. An
        // external "wallet.dat" would otherwise show the balance and addresses of the local file
        // with the same name.
        if (index && s.entries[i].inDataDir) {
            if (const WalletIndex::Entry* entry = index->find(s.entries[i].file)) {
                facts[i] = {entry->addresses, entry->balance, entry->lastOpened};
                addressCounts[i] = entry->addresses;
            }
        }
    }
    // Holds indices into `entries`, not rows, so the parallel arrays stay aligned whatever the
    // sort.
    const std::vector<std::size_t> order = SortWalletRows(s.entries, results, addressCounts, active, s.sortKey, s.sortDescending);

    ImFont* caption = StyleFont(TypeStyle::Caption);
    ImFont* subtitle1 = StyleFont(TypeStyle::Subtitle1);
    ImFont* iconSmall = IconFont(0);
    const float captionSize = FontSize(caption);
    const float frame = ImGui::GetFrameHeight();
    const float rowHeight = 2 * Md() + FontSize(subtitle1) + captionSize + Sm();
    const float gap = Md();
    const std::size_t shownRows = std::min<std::size_t>(n, 7);
    // The empty case is separate because `shownRows - 1` is unsigned and would wrap around at 0.
    // For three rows of 60 with a gap of 10 the height is 180 + 20 + Sm().
    float listHeight = n == 0 ? 2 * rowHeight + gap : shownRows * rowHeight + (shownRows - 1) * gap + Sm();
    const bool hasFolders = index && !index->extraFolders.empty();
    const float itemY = ImGui::GetStyle().ItemSpacing.y;
    // Adds up the controls drawn below the list, before they are drawn. A control added or removed
    // there must be matched here, or the dialog height will no longer fit its content.
    const float bottomBlock = Sm() + captionSize + frame + 2 * itemY + Sm() + frame + itemY +
                              (hasFolders ? Xs() + captionSize + index->extraFolders.size() * (frame + itemY) : 0) +
                              Sm() + frame + itemY;
    const float top = 2 * captionSize + frame + Sm() + 3 * itemY + 40 * scale;
    const float natural = top + listHeight + bottomBlock + 48 * scale;
    const float cap = 0.86f * viewport.y;
    // When the dialog would exceed 86% of the viewport, only the list shrinks, and to whole rows.
    // With a room of 300, rows of 60 and a gap of 10, (300 + 10) / 70 gives 4 rows. At least one
    // row is kept even if the room is negative, and the outer min keeps a short list from growing.
    if (natural > cap) {
        const float room = cap - top - bottomBlock - 48 * scale;
        const int fit = std::max(1, static_cast<int>((room + gap) / (rowHeight + gap)));
        listHeight = std::min(listHeight, fit * rowHeight + (fit - 1) * gap + Sm());
    }
    OverlayDialogOptions options = StandardOverlay(tr("wallets_title"), &s.open, 860.0f, "wallets");
    options.height = std::min(natural, cap) / scale;
    // Nothing has been pushed yet, so returning here leaves the ImGui stacks balanced.
    if (!BeginOverlayDialog(options)) return;

    StyledTextWrapped(TypeStyle::Caption, palette.onSurfaceMedium, tr("wallets_intro"));
    ImGui::Dummy(ImVec2(0, Sm()));

    // Sort row: a segmented control and the direction button.
    StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr("wallets_sort_by"));
    ImGui::SameLine();
    {
        // A segment's position is cast straight to SortKey and back below, so these labels must
        // stay in the order of the enum's values.
        static constexpr std::array<const char*, 4> kKeys{"wallets_sort_created", "wallets_sort_addresses",
                                                          "wallets_sort_txs", "wallets_sort_size"};
        float segment = 0;
        // All four segments take the width of the widest label, so the control adapts to the
        // translation while staying evenly divided.
        for (const char* key : kKeys) segment = std::max(segment, textWidth(caption, tr(key)) + 20);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        draw->AddRectFilled(origin, ImVec2(origin.x + 4 * segment, origin.y + frame), Alpha(palette.onSurface, 0x14),
                            frame * 0.5f);
        for (int i = 0; i < 4; ++i) {
            ImGui::PushID(i);
            const ImVec2 min(origin.x + i * segment, origin.y);
            ImGui::SetCursorScreenPos(min);
            if (ImGui::InvisibleButton("##walletSortSeg", ImVec2(segment, frame))) s.sortKey = static_cast<SortKey>(i);
            const bool hovered = ImGui::IsItemHovered();
            if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            const bool selected = static_cast<int>(s.sortKey) == i;
            if (selected) {
                draw->AddRectFilled(ImVec2(min.x + 2, min.y + 2), ImVec2(min.x + segment - 2, min.y + frame - 2),
                                    Alpha(palette.primary, 0xD2), (frame - 4) * 0.5f);
            }
            const char* label = tr(kKeys[i]);
            const PackedColor color = selected ? 0xFFFFFFFFu : hovered ? palette.onSurface : palette.onSurfaceMedium;
            draw->AddText(caption, captionSize,
                          ImVec2(min.x + (segment - textWidth(caption, label)) * 0.5f, min.y + (frame - captionSize) * 0.5f),
                          color, label);
            ImGui::PopID();
        }
        // The segments were placed by hand, so the cursor is set explicitly to the right end of
        // the control.
        ImGui::SetCursorScreenPos(ImVec2(origin.x + 4 * segment + Sm(), origin.y));
        IconButtonStyle style;
        style.fillColor = Alpha(palette.onSurface, 0x18);
        style.hoverFillColor = Alpha(palette.onSurface, 0x2C);
        style.tooltip = tr(s.sortDescending ? "wallets_sort_desc" : "wallets_sort_asc");
        if (IconButton("##walletSortDir", s.sortDescending ? "\xEE\x97\x9B" : "\xEE\x97\x98", iconSmall,
                       ImVec2(frame, frame), style)) {
            s.sortDescending = !s.sortDescending;
        }
    }
    ImGui::Dummy(ImVec2(0, Sm()));

    // The list.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // With zero spacing the distance between rows is exactly rowHeight + gap, as the height
    // calculation assumes. Both style variables are popped together after EndChild.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::BeginChild("##walletList", ImVec2(0, listHeight), false, ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    // IsMouseHoveringRect tests only geometry and would also fire under another window, so the row
    // checks are combined with this flag. The AllowWhenBlockedByActiveItem option keeps it true
    // while a button is held down.
    const bool listHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float rowWidth = ImGui::GetContentRegionAvail().x;
    // Remembers the click and acts after the overlay has ended, because opening a wallet can
    // rescan and clear the entries this loop is reading.
    std::optional<std::size_t> openRow;
    for (std::size_t pos = 0; pos < order.size(); ++pos) {
        const std::size_t i = order[pos];
        const WalletFile& wallet = s.entries[i];
        // Results may be missing or shorter than the list, and a default result stands in for
        // those rows.
        const ProbeResult result = i < results.size() ? results[i] : ProbeResult{};
        // The ID comes from the file's index, not its place on screen, so a button keeps its
        // identity when the sort order changes.
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + rowWidth, min.y + rowHeight);
        const bool hovered = listHovered && ImGui::IsMouseHoveringRect(min, max);
        GlassPanelSpec panel;
        panel.rounding = 10 * scale;
        panel.fillAlpha = hovered ? 40 : 26;
        panel.borderAlpha = 45;
        panel.borderWidth = 1;
        DrawGlassPanel(draw, min, max, panel);
        if (active[i]) {
            draw->AddRectFilled(min, max, Alpha(palette.success, 0x10), 10 * scale);
            draw->AddRect(min, max, Alpha(palette.success, 0x82), 10 * scale, 0, 1.6f);
        } else if (hovered) {
            draw->AddRect(min, max, Alpha(palette.onSurface, 0x46), 10 * scale, 0, 1.0f);
        }
        const float iconSize = 1.15f * FontSize(subtitle1);
        draw->AddText(iconSmall, iconSize, ImVec2(min.x + Md(), min.y + (rowHeight - iconSize) * 0.5f),
                      active[i] ? palette.success : palette.onSurfaceMedium, "\xEE\xA1\x90");

        // Right side, from the edge inwards: Open (or Active), the folder button, the badges.
        const float openWidth = 96 * scale;
        // A running edge: each piece is placed against it and then moves it left, and the text
        // gets what remains. At scale 1, with an edge of 800, Md() 12, Sm() 8 and a frame of 24,
        // Open spans 692 to 788, the folder button 660 to 684, and the badges end at 648.
        float right = max.x - Md();
        const float centreY = min.y + (rowHeight - frame) * 0.5f;
        if (active[i]) {
            const char* text = tr("wallets_active");
            const float w = textWidth(caption, text) + 16;
            const ImVec2 pillMin(right - w, min.y + (rowHeight - captionSize - 6) * 0.5f);
            draw->AddRectFilled(pillMin, ImVec2(right, pillMin.y + captionSize + 6), Alpha(palette.success, 0x22), 5);
            draw->AddText(caption, captionSize, ImVec2(pillMin.x + 8, pillMin.y + 3), palette.success, text);
            right -= w;
        } else {
            ImGui::SetCursorScreenPos(ImVec2(right - openWidth, centreY));
            if (DialogButton(tr("wallets_open"), ImVec2(openWidth, frame))) openRow = i;
            if (!wallet.inDataDir && ImGui::IsItemHovered()) ThemedTooltip("%s", tr("wallets_open_inplace_tt"));
            right -= openWidth;
        }
        right -= Sm();
        ImGui::SetCursorScreenPos(ImVec2(right - frame, centreY));
        IconButtonStyle folderStyle;
        folderStyle.fillColor = Alpha(palette.onSurface, 0x14);
        folderStyle.hoverFillColor = Alpha(palette.onSurface, 0x2C);
        folderStyle.tooltip = tr("wallets_open_folder");
        if (IconButton("##walletFolder", "\xEE\x8B\x88", iconSmall, ImVec2(frame, frame), folderStyle)) {
            util::openFolder(wallet.folder, true);
        }
        right -= frame + Md();

        const std::vector<WalletBadge> badges = WalletBadges(result, active[i], host.walletSeedStatus());
        float badgeWidth = 0;
        // Finds the widest badge first, so that all icons in the column start at the same x.
        for (WalletBadge badge : badges) {
            badgeWidth = std::max(badgeWidth, captionSize + Sm() + textWidth(caption, tr(badgeLook(badge, palette).shortKey)));
        }
        // The empty test also keeps the unsigned `size() - 1` from wrapping. Three badges of 14
        // with a spacing of 4 make a block of 50, which is then centred in the row.
        const float blockHeight = badges.empty() ? 0 : badges.size() * captionSize + (badges.size() - 1) * Xs();
        float badgeY = min.y + (rowHeight - blockHeight) * 0.5f;
        for (WalletBadge badge : badges) {
            const BadgeLook look = badgeLook(badge, palette);
            const float x = right - badgeWidth;
            draw->AddText(iconSmall, captionSize, ImVec2(x, badgeY), look.color, look.glyph);
            draw->AddText(caption, captionSize, ImVec2(x + captionSize + Sm(), badgeY), look.color, tr(look.shortKey));
            if (ImGui::IsMouseHoveringRect(ImVec2(x, badgeY), ImVec2(right, badgeY + captionSize)) && listHovered) {
                ThemedTooltip("%s", tr(look.longKey));
            }
            badgeY += captionSize + Xs();
        }
        if (!badges.empty()) right -= badgeWidth + Md();

        const float textX = min.x + Md() + iconSize + Md();
        // The floor of 24 keeps the width limit for cutting text positive when the right side has
        // used up a narrow row.
        const float room = std::max(24.0f, right - textX);
        const float nameY = min.y + Md();
        float nameRoom = room;
        // Reserves space for the external-file mark, which is drawn directly after the name, so a
        // long name is cut before it pushes the mark into the badges.
        if (!wallet.inDataDir) nameRoom -= captionSize + Sm();
        const std::string name =
            CutAtEnd(wallet.file, [&](const std::string& t) { return textWidth(subtitle1, t) <= std::max(24.0f, nameRoom); });
        draw->AddText(subtitle1, FontSize(subtitle1), ImVec2(textX, nameY), palette.onSurface, name.c_str());
        if (!wallet.inDataDir) {
            const ImVec2 infoPos(textX + textWidth(subtitle1, name) + Sm(), nameY + (FontSize(subtitle1) - captionSize) * 0.5f);
            draw->AddText(iconSmall, captionSize, infoPos, palette.onSurfaceMedium, "\xEE\xA2\x8E");
            if (listHovered && ImGui::IsMouseHoveringRect(infoPos, ImVec2(infoPos.x + captionSize, infoPos.y + captionSize))) {
                // The path is passed as an argument, not as the format, so a percent sign in a
                // folder name is shown literally.
                ThemedTooltip("%s\n%s", tr("wallets_external_tt"), wallet.fullPath.c_str());
            }
        }
        const std::string detail = CutAtEnd(WalletRowDetail(wallet, result, facts[i]),
                                            [&](const std::string& t) { return textWidth(caption, t) <= room; });
        draw->AddText(caption, captionSize, ImVec2(textX, nameY + FontSize(subtitle1) + Sm()), palette.onSurfaceMedium,
                      detail.c_str());

        // The drawing above moved the cursor or bypassed it altogether. Going back to the row's
        // corner and reserving its full size makes the child's scroll height correct; the last row
        // adds no gap, which agrees with `used` below.
        ImGui::SetCursorScreenPos(min);
        ImGui::Dummy(ImVec2(rowWidth, rowHeight + (pos + 1 < order.size() ? gap : 0)));
        ImGui::PopID();
    }
    const float used = order.empty() ? 0 : order.size() * rowHeight + (order.size() - 1) * gap;
    const float free = listHeight - used;
    // In practice this means an empty list: with rows present the list is at most Sm() taller than
    // its content, which is less than one row. An empty list normally has a height of two rows and
    // a gap, which passes the test.
    if (free > 1.6f * rowHeight) {
        ImFont* large = IconFont(2) ? IconFont(2) : StyleFont(TypeStyle::H5);
        const float iconSize = FontSize(large);
        const char* hint = tr("wallets_empty_hint");
        const ImVec2 origin = ImGui::GetWindowPos();
        const float blockTop = origin.y + used + (free - iconSize - Xs() - captionSize) * 0.5f;
        const float centreX = origin.x + rowWidth * 0.5f;
        const char* glyph = "\xEE\x8B\x8C";
        draw->AddText(large, iconSize, ImVec2(centreX - textWidth(large, glyph) * 0.5f, blockTop), palette.onSurfaceDisabled,
                      glyph);
        draw->AddText(caption, captionSize, ImVec2(centreX - textWidth(caption, hint) * 0.5f, blockTop + iconSize + Xs()),
                      palette.onSurfaceDisabled, hint);
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);

    // Create.
    ImGui::Dummy(ImVec2(0, Sm()));
    StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr("wallets_new_label"));
    const float createWidth = 140 * scale;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - createWidth - ImGui::GetStyle().ItemSpacing.x);
    ImGui::InputTextWithHint("##newWalletName", tr("wallets_new_hint"), s.newWalletName.data(), s.newWalletName.size());
    ImGui::SameLine();
    // May clear `open` in the middle of the frame. The rest is still drawn, so EndOverlayDialog is
    // reached, and the dialog is skipped from the next render on.
    if (DialogButton(tr("wallets_create"), ImVec2(createWidth, 0))) createWallet(host);

    ImGui::Dummy(ImVec2(0, Sm()));
    if (DialogButton(tr("wallets_scan_folder"), ImVec2(ImGui::GetContentRegionAvail().x, 0))) {
        DialogHost* opener = &host;
        // The callback runs after this frame's locals are gone, so it carries the host pointer by
        // value, and the host must outlive the picker. addExtraFolder fetches the dialog state
        // again by itself.
        FolderPicker::open(dataFolder(), [opener](const std::string& folder) { addExtraFolder(*opener, folder); });
    }

    if (hasFolders) {
        ImGui::Dummy(ImVec2(0, Xs()));
        StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr("wallets_scanned_folders"));
        // Removal waits until the loop is over, since erasing a folder would invalidate the
        // iteration. The string is copied because `folder` refers to the very element that will be
        // erased.
        std::optional<std::string> removed;
        for (const std::string& folder : index->extraFolders) {
            ImGui::PushID(folder.c_str());
            IconButtonStyle style;
            style.hoverTextColor = palette.error;
            style.hoverFillColor = palette.stateHover;
            style.rounding = 4;
            style.tooltip = tr("wallets_remove_folder");
            if (IconButton("##rmScanFolder", "\xEE\x97\x8D", iconSmall, ImVec2(frame, frame), style)) removed = folder;
            ImGui::SameLine(0, Sm());
            const float room = ImGui::GetContentRegionAvail().x;
            // Cuts the front of a long path, so its last folders, which tell similar paths apart,
            // stay visible. The tooltip gives the full path.
            const std::string shown = CutFromFront(folder, [&](const std::string& t) { return textWidth(caption, t) <= room; });
            ImGui::AlignTextToFramePadding();
            StyledText(TypeStyle::Caption, palette.onSurface, shown.c_str());
            if (ImGui::IsItemHovered()) ThemedTooltip("%s", folder.c_str());
            ImGui::PopID();
        }
        if (removed && index->removeExtraFolder(*removed)) {
            index->save();
            s.rescanPending = true;
        }
    }

    ImGui::Dummy(ImVec2(0, Sm()));
    IconButtonStyle refreshStyle;
    refreshStyle.hoverFillColor = palette.stateHover;
    refreshStyle.rounding = 4;
    refreshStyle.tooltip = tr("refresh");
    // Only sets the flag, so the scan happens at the start of the next frame and not while this
    // one still holds row indices.
    if (IconButton("##walletsRefresh", "\xEE\x97\x95", iconSmall, ImVec2(frame, frame), refreshStyle)) s.rescanPending = true;
    ImGui::SameLine();
    if (DialogButton(tr("wallets_reveal"), ImVec2(150 * scale, 0))) util::openFolder(dataFolder(), true);
    ImGui::SameLine();
    if (DialogButton(tr("close"), ImVec2(110 * scale, 0))) s.open = false;
    EndOverlayDialog();

    if (openRow) {
        // A copy is required: openWallet takes a reference and may call scan, which destroys the
        // elements of `entries`.
        const WalletFile chosen = s.entries[*openRow];
        // A file already in the data folder needs no link and is switched to by name. The refusal
        // is checked here because this path bypasses openWallet, which makes the same check
        // itself.
        if (chosen.inDataDir) {
            if (const std::string refusal = host.walletSwitchRefusal(); !refusal.empty()) {
                Notifications::instance().warning(refusal);
            } else {
                host.switchWallet(chosen.file);
                s.open = false;
            }
        } else {
            openWallet(host, chosen);
        }
    }
}

}  // namespace zentara::ui
