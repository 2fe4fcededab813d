// What three surfaces of the full sweep show beyond a flag: the update dialogs with releases
// and a status of their own, never the feed's, and the folder picker in a demo folder.
#include "sweep/sweep.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "ui/dialogs/folder_picker.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dialogs/wallets_dialog.h"
#include "util/paths.h"
#include "util/service_defaults.h"

namespace zentara::sweep {

namespace {

// The installed tag carries a suffix, so as a string it differs from the "v1.0.3" entry of
// demoDaemonReleases(); the miner's constant below equals the second tag of its list exactly.
constexpr const char* kDemoNodeInstalled = "v1.0.3-dc45e7d90";
constexpr const char* kDemoNodeStatus = "zentara-1.0.3-linux-amd64.zip";
constexpr const char* kDemoMinerInstalled = "v6.24.0";
constexpr const char* kDemoMinerStatus = "znt-xmrig-linux-x64.zip";

// The body holds headings, bullets, bold text, inline code and a table, so one release shows them
// all. The \xE2\x80\x94 escapes are the UTF-8 bytes of an em dash; the space after each ends the
// escape, since a hex digit there would be read as part of it.
constexpr const char* kDemoNodeNotes =
    "## What is Zentara?\n"
    "Zentara is a privacy coin: zero-knowledge proofs keep amounts, senders and receivers private, and "
    "since block 1,200,000 every transaction is shielded-to-shielded.\n"
    "\n"
    "## Bug Fixes\n"
    "* Peers that send oversized headers are disconnected instead of stalling the sync\n"
    "* `z_sendmany` no longer rejects a `minconf` of 0 for change-only spends\n"
    "\n"
    "## Key Features\n"
    "* **Faster start-up** \xE2\x80\x94 the block index loads in half the time\n"
    "* **Smaller wallets** \xE2\x80\x94 spent notes are pruned from the witness cache\n"
    "* **Better fees** \xE2\x80\x94 the default fee follows the ZIP-317 rules\n"
    "\n"
    "## Checksums\n"
    "| File | SHA-256 |\n"
    "| --- | --- |\n"
    "| zentara-v1.0.4-linux-amd64.zip | `ab12cd34` |\n";

// The file name in the table has to match the asset name makeDemoRelease() builds for the same
// tag, so change the two together.
constexpr const char* kDemoMinerNotes =
    "## What's new\n"
    "- Rebased on upstream XMRig 6.25.3\n"
    "- **RandomX** JIT speedups on modern CPUs\n"
    "- Fix `--cpu-priority` parsing on Windows\n"
    "\n"
    "## Checksums\n"
    "| File | SHA-256 |\n"
    "| --- | --- |\n"
    "| znt-xmrig-v6.25.3-linux-x64.zip | `ab12cd34` |\n";

// Works for both release types because it only touches members they share by name. The asset name
// is prefix, tag and suffix joined: "zentara-", "v1.0.4" and "-linux-amd64.zip" give
// "zentara-v1.0.4-linux-amd64.zip", the name listed in the checksum table of the notes.
template <class Release>
Release makeDemoRelease(const char* tag, const char* name, const char* date, const char* body, bool prerelease,
                        const char* prefix, const char* suffix, int64_t size) {
    Release release;
    release.valid = true;
    release.tag = tag;
    release.name = name;
    release.body = body;
    release.prerelease = prerelease;
    // `date` must be a plain year-month-day, since the time is only appended: "2026-06-28" becomes
    // "2026-06-28T10:00:00Z".
    release.publishedAt = std::string(date) + "T10:00:00Z";
    const std::string asset = std::string(prefix) + tag + suffix;
    // Each demo release gets exactly one asset. Its URL is only put together here, nothing is
    // requested.
    release.assets.push_back(
        {asset, std::string(util::defaults::kReleaseServerUrl) + "/zentara/releases/" + asset, size});
    return release;
}

}  // namespace

util::DaemonRelease makeDemoDaemonRelease(const char* tag, const char* name, const char* date, const char* body,
                                          bool prerelease) {
    return makeDemoRelease<util::DaemonRelease>(tag, name, date, body, prerelease, "zentara-", "-linux-amd64.zip",
                                                43000000);
}

util::XmrigRelease makeDemoMinerRelease(const char* tag, const char* name, const char* date, const char* body,
                                        bool prerelease) {
    return makeDemoRelease<util::XmrigRelease>(tag, name, date, body, prerelease, "znt-xmrig-", "-linux-x64.zip",
                                               8000000);
}

// The order matters: the opener takes the first entry as the newest version. The release candidate
// stands last although its version and date are the highest, so "v1.0.4" is reported as the latest
// and not "v1.1.0-rc1".
std::vector<util::DaemonRelease> demoDaemonReleases() {
    return {
        makeDemoDaemonRelease("v1.0.4", "Zentara v1.0.4", "2026-06-28", kDemoNodeNotes, false),
        makeDemoDaemonRelease("v1.0.3", "Zentara v1.0.3", "2026-05-14", "## Notes\n- Stability improvements\n- RPC fixes\n",
                              false),
        makeDemoDaemonRelease("v1.0.2", "Zentara v1.0.2", "2026-04-02", "- First tagged mainnet build\n", false),
        makeDemoDaemonRelease("v1.1.0-rc1", "Zentara v1.1.0-rc1", "2026-07-01",
                              "Release candidate for the 1.1.0 series. Testing only.\n", true),
    };
}

// Same order rule as the node's list: "v6.25.3" has to stay first, with the release candidate at
// the end.
std::vector<util::XmrigRelease> demoMinerReleases() {
    return {
        makeDemoMinerRelease("v6.25.3", "ZNT-XMRig v6.25.3", "2026-06-20", kDemoMinerNotes, false),
        makeDemoMinerRelease("v6.24.0", "ZNT-XMRig v6.24.0", "2026-04-30",
                             "## Notes\n- Pool TLS fixes\n- Lower idle CPU\n", false),
        makeDemoMinerRelease("v6.23.0", "ZNT-XMRig v6.23.0", "2026-03-11", "- First ZNT-XMRig build\n", false),
        makeDemoMinerRelease("v6.26.0-rc1", "ZNT-XMRig v6.26.0-rc1", "2026-07-02",
                             "Release candidate. **Testing only.**\n", true),
    };
}

// Fills in by hand the status of an updater that has finished listing releases, so the dialog has
// one to show with no updater behind it. `newest` may be empty when the list was.
services::UpdaterStatus demoUpdaterStatus(const std::string& newest, const std::string& installed, const char* statusText) {
    services::UpdaterStatus status;
    status.state = services::UpdaterState::ReleasesReady;
    status.percent = 62;
    status.message = statusText;
    status.latestVersion = newest;
    status.currentVersion = installed;
    return status;
}

std::string sweepPickerDemoFolder() { return util::getAppDataDir() + "picker-demo"; }

// Creating the subfolders also creates `folder` itself, as their parent. Errors end up in `ec` and
// are not reported; the caller finds out by testing whether the folder exists. A second call
// changes nothing that is already there.
void preparePickerDemoFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* name : {"Documents", "Downloads", "Backups", "wallet-archive"}) {
        fs::create_directories(fs::path(folder + "/" + name), ec);
    }
    // Built once, on the first call, and shared by both files and by later calls.
    static const std::string zeros(66000, '\0');
    for (const char* name : {"wallet-cold.dat", "wallet-2023.dat"}) {
        // symlink_status looks at a link itself and not at its target, so even a dangling link
        // counts as present. If the query fails, the type is not not_found either, and the file is
        // skipped too.
        const fs::path path = fs::path(folder + "/" + name);
        // Whatever is there already, of any kind or size, stays as it is.
        if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) continue;
        platform::writeNewFile(path.string(), zeros, ec);
    }
}

// The dialogs drop any updater they own, so the feed is never asked.
void openDemoDaemonUpdateDialog(ui::DialogHost& host) {
    std::vector<util::DaemonRelease> releases = demoDaemonReleases();
    // Copied out before the list is moved into showDemo. The status argument uses this copy, so it
    // does not matter in which order the arguments are evaluated.
    const std::string newest = releases.empty() ? std::string() : releases.front().tag;
    ui::DaemonUpdateDialog::showDemo(host, demoUpdaterStatus(newest, kDemoNodeInstalled, kDemoNodeStatus),
                                     std::move(releases), kDemoNodeInstalled, 0);
}

void openDemoMinerUpdateDialog(ui::DialogHost& host) {
    std::vector<util::XmrigRelease> releases = demoMinerReleases();
    // The tag is a copy for the same reason as in the node's opener, and the empty() test keeps
    // front() off an empty list.
    const std::string newest = releases.empty() ? std::string() : releases.front().tag;
    ui::XmrigUpdateDialog::showDemo(host, demoUpdaterStatus(newest, kDemoMinerInstalled, kDemoMinerStatus),
                                    std::move(releases), kDemoMinerInstalled, 0);
}

// While the picker is open the wallets dialog draws it in its own place.
void openDemoFolderPicker(ui::DialogHost& host) {
    std::string folder = sweepPickerDemoFolder();
    preparePickerDemoFolder(folder);
    std::error_code ec;
    // When the demo folder could not be made, the picker starts in the home folder instead.
    if (!std::filesystem::is_directory(folder, ec)) folder = util::getHomeDir();
    if (!ui::WalletsDialog::isOpen()) ui::WalletsDialog::open(host);
    // Both isOpen() tests let this run again while the surface is up without reopening anything,
    // which would reset what is shown. The callback is empty, so a folder picked here goes
    // nowhere.
    if (!ui::FolderPicker::isOpen()) ui::FolderPicker::open(folder, [](const std::string&) {});
}

}  // namespace zentara::sweep
