#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/updater.h"
#include "util/release_feed.h"

namespace zentara::ui {

class DialogHost;

// One row of an update dialog's version list.
struct ReleaseNoteSection {
    std::string tag;
    std::string name;
    std::string date;  // the date part of the publication time
    bool prerelease = false;
    bool platformBuild = false;  // the release has an archive for this platform
    bool installed = false;
};

// The notes cut before the checksum material: the first table row, or a line beginning
// "## checksum", "#### checksum", "checksums" or "### sha" (after indentation, any case),
// ends them; trailing blanks are dropped.
std::string NotesBeforeChecksums(std::string_view notes);

// Whether a release tag is the installed version: the node compares the dotted versions
// ("v1.0.3" is "v1.0.3-dc45e7d90"), the miner the tags byte for byte.
enum class InstalledRule { SameVersion, SameTag };
bool IsInstalledRelease(const std::string& tag, const std::string& installed, InstalledRule rule);

template <class Release>
std::vector<ReleaseNoteSection> BuildReleaseRows(const std::vector<Release>& releases, const std::string& platformTag,
                                                 const std::string& installed, InstalledRule rule) {
    std::vector<ReleaseNoteSection> rows;
    rows.reserve(releases.size());
    for (const Release& release : releases) {
        ReleaseNoteSection row;
        row.tag = release.tag;
        row.name = release.name;
        row.date = release.publishedAt.substr(0, std::min<std::size_t>(10, release.publishedAt.size()));
        row.prerelease = release.prerelease;
        row.platformBuild = release.findAssetFor(platformTag) >= 0;
        row.installed = IsInstalledRelease(release.tag, installed, rule);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The badge a row wears: installed, else pre-release, else latest (row 0 only), else none.
enum class ReleaseBadge { None, Installed, Prerelease, Latest };
ReleaseBadge RowBadge(const ReleaseNoteSection& row, int index);

// The detail pane's status line and the note under the info block, by key.
struct ReleaseDetailText {
    const char* statusKey = nullptr;  // null: the release's name (or tag) uncoloured
    int statusColor = 0;              // 0 none, 1 success, 2 primary, 3 warning
    const char* noteKey = nullptr;
    bool noteWarning = false;
    const char* buttonKey = nullptr;
};
struct UpdateDialogKeys;
ReleaseDetailText DetailText(const UpdateDialogKeys& keys, const ReleaseNoteSection& row, int index,
                             const std::string& installed, bool minerRunning);

// The text keys that tell the twins apart.
struct UpdateDialogKeys {
    const char* title;
    const char* overlayId;
    const char* loading;
    const char* unavailableTitle;
    const char* unavailableBody;
    const char* failed;
    const char* unknownError;
    const char* versionsId;
    const char* detailId;
    const char* infoId;
    const char* notesId;
    const char* activeTt;
    const char* prereleaseTt;
    const char* latestTt;
    const char* latestBadge;
    const char* statusCurrent;
    const char* statusLatest;
    const char* statusAvailable;
    const char* statusOlder;
    const char* installedLine;
    const char* releasedLine;
    const char* noNotes;
    const char* verifyNote;
    const char* downgradeNote;
    const char* reinstall;
    const char* installThis;
    const char* downloadInstall;
    const char* downloading;
    const char* verifying;
    const char* installing;
    const char* installedOk;
    const char* versionLabel;
    const char* restartNote;  // null: none
};

// The miner's update dialog, opened by the mining page's update button.
class XmrigUpdateDialog {
public:
    // Lists the releases of the feed (the built-in release server unless a source is given).
    static void open(DialogHost& host);
    static void open(DialogHost& host, services::UpdaterSource source);
    static void close();
    static bool isOpen();
    static void render();
    static void installSelected();

    static void select(int index);
    static int selected();
    static const std::vector<ReleaseNoteSection>& rows();
    static services::UpdaterStatus status();
    // The screenshot sweep's demo: a fixed status and release list, no updater.
    static void showDemo(DialogHost& host, const services::UpdaterStatus& status, std::vector<util::XmrigRelease> releases,
                         const std::string& installed, int selected);
    // The sweep's teardown: closed, the demo flag cleared, the release cache and rows emptied.
    static void endDemo();
};

// The node's update dialog; nothing but the screenshot sweep opens it in this edition.
class DaemonUpdateDialog {
public:
    static void open(DialogHost& host, const std::string& installedVersion);
    static void open(DialogHost& host, const std::string& installedVersion, services::UpdaterSource source);
    static void close();
    static bool isOpen();
    static void render();
    static void installSelected();

    static void select(int index);
    static int selected();
    static const std::vector<ReleaseNoteSection>& rows();
    static services::UpdaterStatus status();
    static void showDemo(DialogHost& host, const services::UpdaterStatus& status, std::vector<util::DaemonRelease> releases,
                         const std::string& installed, int selected);
    static void endDemo();
};

}  // namespace zentara::ui
