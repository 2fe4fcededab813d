#pragma once

#include <string>
#include <vector>

#include "services/updater.h"
#include "ui/theme/skin_manager.h"
#include "util/release_feed.h"

namespace zentara::ui {
class DialogHost;
}

namespace zentara::sweep {

// The skins a sweep photographs, in the manager's order: the valid carried and user skins,
// the base schema only when there is no other.
std::vector<std::string> SweepSkinIds(const std::vector<ui::SkinManager::SkinEntry>& entries);

// The file of one capture: <output>/<surface id>/<skin id>.png, joined from UTF-8 parts.
std::string SweepCapturePath(const std::string& outputDir, const std::string& surfaceId, const std::string& skinId);

// index.md of a full sweep: every surface with the page it is drawn on, and one line per skin
// with the capture's path relative to the index, in backquotes.
struct SweepIndexEntry {
    std::string id;
    std::string base;
};
std::string SweepIndexText(const std::vector<SweepIndexEntry>& surfaces, const std::vector<std::string>& skins);

// The update dialogs' demo material: releases built as the feed would list them, and the
// status shown in place of an updater's.
util::DaemonRelease makeDemoDaemonRelease(const char* tag, const char* name, const char* date, const char* body,
                                          bool prerelease);
util::XmrigRelease makeDemoMinerRelease(const char* tag, const char* name, const char* date, const char* body,
                                        bool prerelease);
std::vector<util::DaemonRelease> demoDaemonReleases();
std::vector<util::XmrigRelease> demoMinerReleases();
services::UpdaterStatus demoUpdaterStatus(const std::string& newest, const std::string& installed, const char* statusText);

// The folder picker's demo folder: <application folder>/picker-demo with four sub-folders
// and two 66000-byte wallet files; what exists already is left as it is.
std::string sweepPickerDemoFolder();
void preparePickerDemoFolder(const std::string& folder);

// The update dialogs with the demo releases and status, and the wallets dialog with the folder
// picker in the demo folder, over the App's dialog host.
void openDemoDaemonUpdateDialog(ui::DialogHost& host);
void openDemoMinerUpdateDialog(ui::DialogHost& host);
void openDemoFolderPicker(ui::DialogHost& host);

}  // namespace zentara::sweep
