/*
 * Shows the releases of the miner and of the node, lets one be picked and installs it, with one
 * template drawing both dialogs. Opening starts a listing in an updater; render then reads the
 * updater's status every frame and draws loading, an error, the list with its details, progress or
 * success accordingly. Releases and display rows are cached side by side and share one selected
 * index. Closing merely clears a flag, and the next render call lets go of the updater, so render
 * has to be called while the dialog is closed too. A demo shows given data with no updater at all.
 * The public classes at the end forward to one static core each.
 */
#include "ui/dialogs/update_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "data/settings.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/dialogs/release_notes.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui {

using namespace header;

// Copies the notes line by line and stops at the first that opens a table or one of the checksum
// headings below; whatever follows that line is dropped, further prose included. "Fixes\r\n\r\n##
// Checksums\r\n| a |" gives "Fixes", because the trailing line ends are trimmed as well.
std::string NotesBeforeChecksums(std::string_view notes) {
    std::string out;
    std::size_t start = 0;
    while (start < notes.size()) {
        std::size_t end = notes.find('\n', start);
        if (end == std::string_view::npos) end = notes.size();
        const std::string_view line = notes.substr(start, end - start);
        start = end + 1;
        // Indentation and case are ignored for the test alone: the untouched line is what gets
        // copied.
        std::string_view trimmed = line;
        while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
        std::string lower(trimmed);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of UTF-8 text can be where char is signed.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Comparing from position 0 also works for a line shorter than the prefix; it just doesn't
        // match.
        auto startsWith = [&](std::string_view prefix) { return lower.compare(0, prefix.size(), prefix) == 0; };
        if (trimmed.substr(0, 1) == "|" || startsWith("## checksum") || startsWith("#### checksum") ||
            startsWith("checksums") || startsWith("### sha")) {
            break;
        }
        out.append(line);
        out += '\n';
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

bool IsInstalledRelease(const std::string& tag, const std::string& installed, InstalledRule rule) {
    // With nothing installed no row may be marked, so neither rule is tried against an empty text.
    if (installed.empty()) return false;
    if (rule == InstalledRule::SameTag) return tag == installed;
    return util::extractVersion(tag) == util::extractVersion(installed);
}

// A row gets one badge at most, in this order of precedence. If the first row is a prerelease it
// is badged as that, and no later row becomes Latest in its place.
ReleaseBadge RowBadge(const ReleaseNoteSection& row, int index) {
    if (row.installed) return ReleaseBadge::Installed;
    if (row.prerelease) return ReleaseBadge::Prerelease;
    if (index == 0) return ReleaseBadge::Latest;
    return ReleaseBadge::None;
}

// Chooses the status line, the note and the button for the selected row. The row's place decides,
// as no versions are compared here: index 0 is treated as the newest and the others as older. With
// something installed, row 2 that is not the installed one gets the older status, the downgrade
// note as a warning and the "install this" button.
ReleaseDetailText DetailText(const UpdateDialogKeys& keys, const ReleaseNoteSection& row, int index,
                             const std::string& installed, bool minerRunning) {
    ReleaseDetailText text;
    if (row.installed) {
        text.statusKey = keys.statusCurrent;
        // This number is an index into statusColors in renderDetail, so the two have to be changed
        // together.
        text.statusColor = 1;
    } else if (index == 0) {
        text.statusKey = installed.empty() ? keys.statusLatest : keys.statusAvailable;
        // A later row with nothing installed reaches none of these branches and gets no status
        // key; renderDetail then shows the release's name or tag instead.
        text.statusColor = 2;
    } else if (!installed.empty()) {
        text.statusKey = keys.statusOlder;
        text.statusColor = 3;
    }
    // A running miner outranks the other notes, since it blocks the install whichever row is
    // selected.
    if (minerRunning) {
        text.noteKey = "xmrig_stop_mining_first";
        text.noteWarning = true;
    } else if (!installed.empty() && !row.installed && index != 0) {
        text.noteKey = row.platformBuild ? keys.downgradeNote : "upd_no_build_platform";
        text.noteWarning = true;
    } else {
        text.noteKey = row.platformBuild ? keys.verifyNote : "upd_no_build_platform";
    }
    // The installed row offers a reinstall even when it is the first, because that test comes
    // before the index.
    text.buttonKey = row.installed ? keys.reinstall : index != 0 ? keys.installThis : keys.downloadInstall;
    return text;
}

namespace {

// The values are matched to the members of UpdateDialogKeys by position, so a new member needs its
// text at the same place in both tables. The closing null means no restart note, which
// renderSuccess checks for.
constexpr UpdateDialogKeys kMinerKeys{
    "xmrig_update_title", "xmrigupd", "xmrig_loading_releases", "xmrig_unavailable_title", "xmrig_unavailable_body",
    "xmrig_update_failed", "xmrig_unknown_error", "##xmrigVersions", "##xmrigDetail", "##xmrigInfo", "##xmrigNotes",
    "xmrig_active_tt", "xmrig_prerelease_tt", "xmrig_latest_tt", "xmrig_latest_badge", "xmrig_status_current",
    "xmrig_status_latest", "xmrig_update_available", "xmrig_status_older", "xmrig_installed", "xmrig_released",
    "xmrig_no_notes", "xmrig_verify_note", "xmrig_downgrade_note", "xmrig_reinstall", "xmrig_install_this",
    "xmrig_download_install", "xmrig_downloading", "xmrig_verifying", "xmrig_installing", "xmrig_installed_ok",
    "xmrig_version", nullptr};

// The ids starting with ## differ from the miner's, which keeps the ImGui child windows of the two
// dialogs apart.
constexpr UpdateDialogKeys kNodeKeys{"daemon_update_title",
                                     "daemonupd",
                                     "daemon_update_loading",
                                     "daemon_update_unavailable_title",
                                     "daemon_update_unavailable_body",
                                     "daemon_update_failed",
                                     "daemon_update_unknown_error",
                                     "##daemonVersions",
                                     "##daemonDetail",
                                     "##daemonInfo",
                                     "##daemonNotes",
                                     "daemon_update_active_tt",
                                     "daemon_update_prerelease_tt",
                                     "daemon_update_latest_tt",
                                     "daemon_update_latest_badge",
                                     "daemon_update_status_current",
                                     "daemon_update_status_latest",
                                     "daemon_update_available",
                                     "daemon_update_status_older",
                                     "daemon_update_installed",
                                     "daemon_update_released",
                                     "daemon_update_no_notes",
                                     "daemon_update_verify_note",
                                     "daemon_update_downgrade_note",
                                     "daemon_update_reinstall",
                                     "daemon_update_install_this",
                                     "daemon_update_download_install",
                                     "daemon_update_downloading",
                                     "daemon_update_verifying",
                                     "daemon_update_installing",
                                     "daemon_update_installed_ok",
                                     "daemon_update_version",
                                     "daemon_update_restart_note"};

// The drawing code below compares plain numbers and ranges, so it depends on the values of the
// state enum: inserting or reordering states there changes which view is drawn.
int stateOf(const services::UpdaterStatus& status) { return static_cast<int>(status.state); }

// One twin's state and drawing; the miner and the node each own one.
template <class Updater, class Release>
class UpdateDialogCore {
public:
    // The keys are kept by reference, so they must outlive the core; both tables are constants of
    // static duration.
    UpdateDialogCore(const UpdateDialogKeys& keys, InstalledRule rule, bool miner)
        : keys_(keys), rule_(rule), miner_(miner) {}

    void open(DialogHost& host, const std::string& installed, std::unique_ptr<Updater> updater) {
        open_ = true;
        savedOnce_ = false;
        // The host is kept as a plain pointer and used by later calls, so it has to live as long
        // as the dialog is in use.
        host_ = &host;
        selected_ = 0;
        demo_ = false;
        installed_ = installed;
        // Both caches are emptied together. buildRows works only when the rows are empty, so old
        // rows left here would be shown against the new releases.
        rows_.clear();
        releases_.clear();
        updater_ = std::move(updater);  // the previous one cancels and joins here
        updater_->startListReleases();
    }
    void showDemo(DialogHost& host, const services::UpdaterStatus& status, std::vector<Release> releases,
                  const std::string& installed, int selected) {
        open_ = true;
        host_ = &host;
        demo_ = true;
        demoStatus_ = status;
        releases_ = std::move(releases);
        rows_.clear();
        installed_ = installed;
        selected_ = selected;
        // With no updater, installSelected returns at once and the buttons of a demo can't start
        // any work.
        updater_.reset();  // nothing polls the release feed while the demo shows
    }
    void endDemo() {
        open_ = false;
        demo_ = false;
        releases_.clear();
        rows_.clear();
    }
    // The updater lives on until render sees the flag, so the waiting for its work happens there
    // and not in the caller of close.
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    void select(int index) { selected_ = index; }
    int selected() const { return selected_; }
    const std::vector<ReleaseNoteSection>& rows() const { return rows_; }

    // A demo's fixed status comes first, then the live updater's. After a close has been carried
    // out neither is left, and a default status is returned.
    services::UpdaterStatus status() const {
        if (demo_) return demoStatus_;
        if (updater_) return updater_->getStatus();
        return {};
    }

    void buildRows() {
        // Rows are built once per listing and not every frame. Row i has to describe release i,
        // since renderDetail reads both lists with the same index.
        if (rows_.empty() && !releases_.empty()) {
            rows_ = BuildReleaseRows(releases_, Updater::platformAssetTag(), installed_, rule_);
        }
    }

    // Fills the cache once an opening's listing is there; the list view draws from it.
    void takeReleases() {
        // An empty answer leaves the cache empty, so the updater is asked again on the next frame
        // until it has releases to give.
        if (!demo_ && releases_.empty() && updater_) releases_ = updater_->getReleases();
        buildRows();
        // A selection past the end moves to the last row: 7 with 5 rows becomes 4, and with no
        // rows 0. Negative values pass through and are turned away where the index is used.
        if (selected_ >= static_cast<int>(rows_.size())) selected_ = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
    }

    // Always false for the node's dialog, so a running miner holds back miner installs alone.
    bool minerRunning() const { return miner_ && host_ && host_->minerRunning(); }

    void installSelected() {
        // Checked here as well as by the disabled buttons, because the public installSelected
        // reaches this without any button.
        if (!updater_ || minerRunning()) return;
        if (selected_ < 0 || selected_ >= static_cast<int>(releases_.size())) return;
        // The updater gets its own copy, and the cached release stays in place for the detail view
        // or for another try after a failure.
        Release copy = releases_[selected_];
        updater_->startInstallRelease(host_->executablesDir(), std::move(copy));
    }

    void render() {
        // Releasing the updater here, before the host check, carries out a close that came from
        // outside render.
        if (!open_) {
            updater_.reset();
            return;
        }
        if (!host_) return;
        const services::UpdaterStatus current = status();
        const int state = stateOf(current);
        const bool busy = state >= 7 && state <= 9;
        const float dp = DialogScale();
        const float viewportHeight = ImGui::GetMainViewport()->Size.y;
        // While work is under way the overlay gets no flag to clear, so it can't close the dialog
        // by itself; Cancel in renderProgress is the way out.
        OverlayDialogOptions options = StandardOverlay(tr(keys_.title), busy ? nullptr : &open_, 880.0f, keys_.overlayId);
        // The viewport height is divided by the scale to match the unscaled limit. For 1080 pixels
        // at scale 1 this gives 907.2, limited to 760; at scale 2 it gives 453.6.
        options.height = std::min(0.84f * viewportHeight / dp, 760.0f);
        if (BeginOverlayDialog(options)) {
            const ColorPalette& palette = GetColorPalette();
            // States up to 3 and state 5 share the loading line. The blank item above pushes it
            // down by 45 percent of the free height.
            if (state <= 3 || state == 5) {
                ImGui::Dummy(ImVec2(0, 0.45f * ImGui::GetContentRegionAvail().y));
                FontScope font(StyleFont(TypeStyle::Body2));
                const char* text = tr(keys_.loading);
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                                     std::max(0.0f, (ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text).x) * 0.5f));
                ImGui::TextUnformatted(text);
            } else if (state == 4) {
                StyledText(TypeStyle::Subtitle2, palette.onSurface, tr(keys_.unavailableTitle));
                ImGui::Spacing();
                ui::TextWrappedWhole(current.message.empty() ? tr(keys_.unavailableBody) : current.message);
                ImGui::Spacing();
                if (DialogButton(tr("close"), ImVec2(std::min(200 * dp, ImGui::GetContentRegionAvail().x), 0))) open_ = false;
            } else if (state == 11 && releases_.empty() && (demo_ || !updater_ || updater_->getReleases().empty())) {
                // Reached when state 11 comes with no releases, so there is no list to go back to.
                // The updater's own list is asked too, because the cache is filled only by
                // renderBody and may lag behind it. With a list at hand the same state is drawn
                // beside it instead.
                StyledText(TypeStyle::Subtitle2, palette.error, tr(keys_.failed));
                ImGui::Spacing();
                ui::TextWrappedWhole(current.error.empty() ? tr(keys_.unknownError) : current.error);
                ImGui::Spacing();
                const float w = std::min(220 * dp, ImGui::GetContentRegionAvail().x);
                // The button stands before the updater test so that it is drawn in a demo too,
                // where pressing it does nothing.
                if (DialogButton(tr("retry"), ImVec2(w, 0)) && updater_) {
                    releases_.clear();
                    rows_.clear();
                    updater_->startListReleases();
                }
                if (DialogButton(tr("close"), ImVec2(w, 0))) open_ = false;
            } else {
                renderBody(dp, current, busy);
            }
            EndOverlayDialog();
        }
        // A close made during this frame takes effect once the overlay has ended, and the updater
        // goes with it. The status used above is a copy, so dropping the updater doesn't disturb
        // the drawing.
        if (!open_) {
            updater_.reset();
            demo_ = false;
        }
    }

private:
    void renderBody(float dp, const services::UpdaterStatus& current, bool busy) {
        const ColorPalette& palette = GetColorPalette();
        // Must come before the two panes, as it fills the rows they draw and brings the selection
        // into range.
        takeReleases();
        const int state = stateOf(current);
        const ImGuiStyle& style = ImGui::GetStyle();
        const float frame = ImGui::GetFrameHeight();
        // Room is set aside for the Close button below the panes in state 6 alone; the other views
        // carry their own buttons inside the detail pane.
        const float footer = state == 6 ? 1.25f * frame + 2 * style.ItemSpacing.y + Xs() : 0.0f;
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        const float paneHeight = std::max(avail.y - footer, 120 * dp);
        // About a third of the width, within limits: 800 at scale 1 gives 272, 600 is raised to
        // 240 and 1200 is cut to 340.
        const float listWidth = std::clamp(0.34f * avail.x, 240 * dp, 340 * dp);
        const float detailWidth = std::max(1.0f, avail.x - listWidth - Lg());

        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, Sm()));
        // The Selectable's own highlight is made fully transparent, since renderRows paints the
        // backgrounds. These three colours and the two style values are popped after the list's
        // child has ended, so the counts there must match.
        ImGui::PushStyleColor(ImGuiCol_Header, 0u);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, 0u);
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, 0u);
        ImGui::BeginChild(keys_.versionsId, ImVec2(listWidth, paneHeight), false);
        renderRows(dp, busy);
        ImGui::EndChild();
        ImGui::PopStyleColor(3);
        ImGui::PopStyleVar(2);
        ImGui::SameLine(0, Lg());
        ImGui::BeginChild(keys_.detailId, ImVec2(detailWidth, paneHeight), false);
        if (state == 6) {
            renderDetail(dp);
        } else if (busy) {
            renderProgress(dp, current);
        } else if (state == 10) {
            renderSuccess(current);
        } else if (state == 11) {
            // An install failed but the list is still there. Retry installs the row selected now,
            // which may be another than the one that failed, as rows can be picked again once the
            // work has stopped.
            StyledText(TypeStyle::Subtitle2, palette.error, tr(keys_.failed));
            ImGui::Spacing();
            ui::TextWrappedWhole(current.error.empty() ? tr(keys_.unknownError) : current.error);
            ImGui::Spacing();
            ImGui::BeginDisabled(minerRunning());
            if (DialogButton(tr("retry"), ImVec2(-1, 0))) installSelected();
            ImGui::EndDisabled();
            ImGui::Spacing();
            if (DialogButton(tr("close"), ImVec2(-1, 0))) open_ = false;
        }
        ImGui::EndChild();
        if (state == 6) {
            ImGui::Spacing();
            const float w = 170 * dp;
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - w));
            if (DialogButton(tr("close"), ImVec2(w, 1.25f * frame))) open_ = false;
        }
    }

    void renderRows(float dp, bool busy) {
        const ColorPalette& palette = GetColorPalette();
        ImFont* body2 = StyleFont(TypeStyle::Body2);
        ImFont* caption = StyleFont(TypeStyle::Caption);
        ImFont* icons = IconFont(0);
        const float body2Size = FontSize(body2);
        const float captionSize = FontSize(caption);
        // The paddings and the two text lines leave exactly Xs() between the tag, placed from the
        // top, and the date, placed from the bottom.
        const float rowHeight = body2Size + captionSize + 2 * Md() + Xs();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
            const ReleaseNoteSection& row = rows_[i];
            // Each row uses the same "##ver" label, so the index is what gives the rows separate
            // ids.
            ImGui::PushID(i);
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const float width = ImGui::GetContentRegionAvail().x;
            const ImVec2 max(min.x + width, min.y + rowHeight);
            // This is the one item that takes up layout space; the rest of the row is painted over
            // it through the draw list. Clicks are ignored while busy, so the selection stays on
            // the release being installed.
            if (ImGui::Selectable("##ver", i == selected_, 0, ImVec2(width, rowHeight)) && !busy) selected_ = i;
            const bool hovered = ImGui::IsItemHovered();
            const bool pressed = ImGui::IsItemActive();
            if (hovered || pressed) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (i == selected_) {
                draw->AddRectFilled(min, max, Alpha(palette.primary, pressed ? 0x37 : 0x2A), 8 * dp);
                draw->AddRect(min, max, Alpha(palette.primary, 0x96), 8 * dp, 0, 1.6f * dp);
            } else {
                draw->AddRectFilled(min, max, Alpha(palette.onSurface, pressed ? 0x22 : hovered ? 0x18 : 0x0C), 8 * dp);
            }
            const ReleaseBadge badge = RowBadge(row, i);
            const char* glyph = nullptr;
            const char* badgeText = nullptr;
            const char* tooltip = nullptr;
            PackedColor color = 0;
            switch (badge) {
            case ReleaseBadge::Installed:
                glyph = "\xEE\xA1\xAC";
                badgeText = tr("upd_installed_badge");
                tooltip = tr(keys_.activeTt);
                color = palette.success;
                break;
            case ReleaseBadge::Prerelease:
                glyph = "\xEE\xA9\x8B";
                badgeText = tr("upd_prerelease");
                tooltip = tr(keys_.prereleaseTt);
                color = palette.warning;
                break;
            case ReleaseBadge::Latest:
                glyph = "\xEE\x80\xB1";
                badgeText = tr(keys_.latestBadge);
                tooltip = tr(keys_.latestTt);
                color = palette.primary;
                break;
            case ReleaseBadge::None: break;
            }
            // Without an icon the badge limit is the row's right edge.
            float iconLeft = max.x;
            if (glyph) {
                const float iconSize = 1.3f * body2Size;
                iconLeft = max.x - Md() - iconSize;
                const ImVec2 iconPos(iconLeft, min.y + (rowHeight - iconSize) * 0.5f);
                draw->AddText(icons, iconSize, iconPos, color, glyph);
                // The tooltip belongs to the icon's square, not to the whole row. Testing the
                // row's hover first keeps it from appearing when something else covers the list.
                if (hovered && ImGui::IsMouseHoveringRect(iconPos, ImVec2(iconPos.x + iconSize, iconPos.y + iconSize))) {
                    ThemedTooltip("%s", tooltip);
                }
            }
            const ImVec2 tagPos(min.x + Md(), min.y + Md());
            // A release with no build for this platform is greyed but can still be selected, so
            // its notes remain readable.
            draw->AddText(body2, body2Size, tagPos, row.platformBuild ? palette.onSurface : palette.onSurfaceDisabled,
                          row.tag.c_str());
            if (badgeText) {
                const float tagWidth = body2 ? body2->CalcTextSizeA(body2Size, FLT_MAX, 0, row.tag.c_str()).x : 0;
                const float textX = tagPos.x + tagWidth + Sm();
                const float textWidth = caption ? caption->CalcTextSizeA(captionSize, FLT_MAX, 0, badgeText).x : 0;
                // A long tag takes precedence: badge text that would come closer than Sm() to the
                // icon is left out, and the icon alone tells the badge.
                if (textX + textWidth <= iconLeft - Sm()) {
                    draw->AddText(caption, captionSize, ImVec2(textX, tagPos.y + (body2Size - captionSize) * 0.5f), color,
                                  badgeText);
                }
            }
            if (!row.date.empty()) {
                draw->AddText(caption, captionSize, ImVec2(min.x + Md(), max.y - Md() - captionSize),
                              palette.onSurfaceMedium, row.date.c_str());
            }
            ImGui::PopID();
        }
    }

    void renderDetail(float dp) {
        // Both lists are tested because both are indexed below. A selection out of range leaves
        // the pane empty.
        if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size()) || selected_ >= static_cast<int>(releases_.size())) {
            return;
        }
        const ColorPalette& palette = GetColorPalette();
        const ReleaseNoteSection& row = rows_[selected_];
        const Release& release = releases_[selected_];
        const ReleaseDetailText text = DetailText(keys_, row, selected_, installed_, minerRunning());
        const char* note = tr(text.noteKey);
        const PackedColor noteColor = text.noteWarning ? palette.warning : palette.onSurfaceMedium;
        const float frame = ImGui::GetFrameHeight();
        const float width = ImGui::GetContentRegionAvail().x;
        float noteHeight = 0;
        {
            FontScope font(StyleFont(TypeStyle::Caption));
            // The note is drawn after the info box but has to be measured before it, in its own
            // font and wrapped to the pane's width, as the box takes whatever height the note and
            // the button leave.
            noteHeight = ImGui::CalcTextSize(note, nullptr, false, width).y;
        }
        // In a low window the box keeps 120 * dp, and the note and the button then run past the
        // pane's visible height.
        const float infoHeight = std::max(ImGui::GetContentRegionAvail().y - (noteHeight + 1.15f * frame + 3 * Md()) -
                                                3 * ImGui::GetStyle().ItemSpacing.y,  // the gaps between the three
                                            120 * dp);
        ImGui::PushStyleColor(ImGuiCol_ChildBg, Alpha(palette.onSurface, 0x16));
        ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 10 * dp);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Lg(), Lg()));
        // ImGui drops the window padding of a child without a border unless this flag is set, and
        // the text would then touch the box's edge.
        ImGui::BeginChild(keys_.infoId, ImVec2(width, infoHeight), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
        StyledText(TypeStyle::H6, palette.onSurface, row.tag.c_str());
        // The order has to follow the numbers DetailText gives: 1 for installed, 2 for the first
        // row, 3 for an older one.
        const PackedColor statusColors[] = {palette.onSurface, palette.success, palette.primary, palette.warning};
        if (text.statusKey) {
            StyledText(TypeStyle::Subtitle2, statusColors[text.statusColor], tr(text.statusKey));
        } else {
            StyledText(TypeStyle::Subtitle2, palette.onSurface, (row.name.empty() ? row.tag : row.name).c_str());
        }
        ImGui::Spacing();
        const std::string installedLine =
            std::string(tr(keys_.installedLine)) + " " + (installed_.empty() ? tr("xmrig_none") : installed_);
        StyledText(TypeStyle::Caption, palette.onSurfaceMedium, installedLine.c_str());
        if (!row.date.empty()) {
            const std::string released = std::string(tr(keys_.releasedLine)) + " " + row.date;
            StyledText(TypeStyle::Caption, palette.onSurfaceMedium, released.c_str());
        }
        ImGui::Dummy(ImVec2(0, Sm()));
        // The notes sit in a nested child so that they scroll while the heading stays. Its
        // background is cleared, or the translucent tint would be laid on twice.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, 0u);
        ImGui::BeginChild(keys_.notesId, ImVec2(0, 0), false);
        // The checksum part is cut from the text shown; the release itself keeps its full body for
        // the install.
        const std::string notes = NotesBeforeChecksums(release.body);
        if (!notes.empty()) {
            RenderReleaseNotes(notes, ImGui::GetContentRegionAvail().x);
        } else {
            StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, tr(keys_.noNotes));
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
        ImGui::EndChild();
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();

        ImGui::Dummy(ImVec2(0, Sm()));
        StyledTextWrapped(TypeStyle::Caption, noteColor, note);
        ImGui::Spacing();
        const char* label = tr(text.buttonKey);
        ImFont* button = StyleFont(TypeStyle::Button);
        // Measured with the button font rather than the current one, so that the width fits the
        // label as drawn; the current font serves when there is none.
        const float labelWidth = button ? button->CalcTextSizeA(button->FontSize, FLT_MAX, 0, label).x : ImGui::CalcTextSize(label).x;
        const float w = labelWidth + 2 * ImGui::GetStyle().FramePadding.x + Lg();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - w) * 0.5f));
        // A release without a platform build is held back here, and the note above gives the
        // reason unless a running miner takes its place.
        ImGui::BeginDisabled(!row.platformBuild || minerRunning());
        if (DialogButton(label, ImVec2(w, 1.15f * frame))) installSelected();
        ImGui::EndDisabled();
    }

    void renderProgress(float dp, const services::UpdaterStatus& current) {
        const ColorPalette& palette = GetColorPalette();
        const int state = stateOf(current);
        StyledText(TypeStyle::Subtitle2, palette.onSurface,
                   tr(state == 7 ? keys_.downloading : state == 8 ? keys_.verifying : keys_.installing));
        ImGui::Spacing();
        PercentBar(current.percent, dp);
        ImGui::Spacing();
        ui::TextWrappedWhole(current.message);
        ImGui::Spacing();
        if (DialogButton(tr("cancel"), ImVec2(-1, 0))) {
            // Cancelling comes before the flag is cleared, and render lets go of the updater at
            // the end of the same frame. In a demo the dialog just closes.
            if (updater_) updater_->cancel();
            open_ = false;
        }
    }

    void renderSuccess(const services::UpdaterStatus& current) {
        const ColorPalette& palette = GetColorPalette();
        StyledText(TypeStyle::Subtitle2, palette.success, tr(keys_.installedOk));
        ImGui::Spacing();
        const std::string version = std::string(tr(keys_.versionLabel)) + " " + current.latestVersion;
        ImGui::TextUnformatted(version.c_str());
        if (keys_.restartNote) {
            ImGui::Spacing();
            StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr(keys_.restartNote));
        }
        ImGui::Spacing();
        if (DialogButton(tr("close"), ImVec2(-1, 0))) open_ = false;
        // This view is drawn every frame, so savedOnce_ limits the saving of settings to one try
        // per opening. It runs after the Close button, so a press in that same frame doesn't lose
        // the version. A demo never writes settings.
        if (miner_ && !savedOnce_ && !demo_) {
            if (Settings* settings = host_->settings(); settings && !current.latestVersion.empty()) {
                // The same field is read by installedMinerVersion, which is how the next opening
                // recognises the installed row.
                settings->xmrig_version = current.latestVersion;
                settings->save();
            }
            savedOnce_ = true;
        }
    }

    const UpdateDialogKeys& keys_;
    const InstalledRule rule_;
    const bool miner_;
    bool open_ = false;
    DialogHost* host_ = nullptr;
    std::string installed_;
    int selected_ = 0;
    std::vector<Release> releases_;
    std::vector<ReleaseNoteSection> rows_;
    bool demo_ = false;
    services::UpdaterStatus demoStatus_;
    std::unique_ptr<Updater> updater_;
    bool savedOnce_ = false;
};

using MinerCore = UpdateDialogCore<services::XmrigUpdater, util::XmrigRelease>;
using NodeCore = UpdateDialogCore<services::DaemonUpdater, util::DaemonRelease>;

// Built at first use and then kept for the rest of the run, so the dialog's state doesn't depend
// on any page. The miner's row is recognised by its exact tag, and the true flag turns on the
// running check and the saving of the version.
MinerCore& miner() {
    static MinerCore core(kMinerKeys, InstalledRule::SameTag, true);
    return core;
}
NodeCore& node() {
    // The node's rows are matched by the version extracted from the tag, so differences in the
    // rest of the tag don't matter.
    static NodeCore core(kNodeKeys, InstalledRule::SameVersion, false);
    return core;
}

std::string installedMinerVersion(DialogHost& host) {
    const Settings* settings = host.settings();
    // No settings reads as nothing installed: no row gets the installed mark, and the first is
    // offered as the latest.
    return settings ? settings->xmrig_version : std::string();
}

}  // namespace

void XmrigUpdateDialog::open(DialogHost& host) {
    miner().open(host, installedMinerVersion(host), std::make_unique<services::XmrigUpdater>());
}
// Differs from the overload above in the source handed to the updater; the listing and the
// installed version work the same way.
void XmrigUpdateDialog::open(DialogHost& host, services::UpdaterSource source) {
    miner().open(host, installedMinerVersion(host), std::make_unique<services::XmrigUpdater>(std::move(source)));
}
void XmrigUpdateDialog::close() { miner().close(); }
void XmrigUpdateDialog::endDemo() { miner().endDemo(); }
bool XmrigUpdateDialog::isOpen() { return miner().isOpen(); }
void XmrigUpdateDialog::render() { miner().render(); }
void XmrigUpdateDialog::installSelected() { miner().installSelected(); }
void XmrigUpdateDialog::select(int index) { miner().select(index); }
int XmrigUpdateDialog::selected() { return miner().selected(); }
const std::vector<ReleaseNoteSection>& XmrigUpdateDialog::rows() { return miner().rows(); }
services::UpdaterStatus XmrigUpdateDialog::status() { return miner().status(); }
void XmrigUpdateDialog::showDemo(DialogHost& host, const services::UpdaterStatus& status,
                                 std::vector<util::XmrigRelease> releases, const std::string& installed, int selected) {
    miner().showDemo(host, status, std::move(releases), installed, selected);
}

// The node's version comes from the caller, as this dialog neither reads nor saves one in the
// settings. An empty text means none is installed.
void DaemonUpdateDialog::open(DialogHost& host, const std::string& installedVersion) {
    node().open(host, installedVersion, std::make_unique<services::DaemonUpdater>());
}
void DaemonUpdateDialog::open(DialogHost& host, const std::string& installedVersion, services::UpdaterSource source) {
    node().open(host, installedVersion, std::make_unique<services::DaemonUpdater>(std::move(source)));
}
void DaemonUpdateDialog::close() { node().close(); }
void DaemonUpdateDialog::endDemo() { node().endDemo(); }
bool DaemonUpdateDialog::isOpen() { return node().isOpen(); }
void DaemonUpdateDialog::render() { node().render(); }
void DaemonUpdateDialog::installSelected() { node().installSelected(); }
void DaemonUpdateDialog::select(int index) { node().select(index); }
int DaemonUpdateDialog::selected() { return node().selected(); }
const std::vector<ReleaseNoteSection>& DaemonUpdateDialog::rows() { return node().rows(); }
services::UpdaterStatus DaemonUpdateDialog::status() { return node().status(); }
// The releases are moved on, as the core keeps them as its cache; the rows are built from them at
// the first frame that draws the list.
void DaemonUpdateDialog::showDemo(DialogHost& host, const services::UpdaterStatus& status,
                                  std::vector<util::DaemonRelease> releases, const std::string& installed, int selected) {
    node().showDemo(host, status, std::move(releases), installed, selected);
}

}  // namespace zentara::ui
