// The sweep runner: for every skin and every surface of the catalogue, put the host into the
// surface, let it settle, have the frame loop save the drawn frame, and step on.
#include "sweep/sweep_runner.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/wallet_state.h"
#include "platform/files.h"
#include "sweep/sweep.h"
#include "sweep/sweep_capture.h"
#include "ui/pages/balance_rules.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::sweep {

namespace {

// A std::string must not be built from a null pointer, so an unset variable becomes an empty
// string. Unset and empty therefore mean the same: no filter.
std::string sweepOnlyFilter() {
    const char* value = std::getenv("ZENTARA_SWEEP_ONLY");
    return value ? value : "";
}

void useSkin(const std::string& id) { ui::SkinManager::instance().setActiveSkin(id); }

// Gives nothing for 0, " (1 file missing)" for 1 and " (3 files missing)" for 3. The leading space
// lets it be appended straight to a path.
std::string missingNote(int missing) {
    if (missing <= 0) return {};
    return " (" + std::to_string(missing) + (missing == 1 ? " file missing)" : " files missing)");
}

}  // namespace

// The early returns for a running sweep and for no valid skin come before the host is touched.
// After that, full_ must be set before buildCatalog(), which reads it.
void SweepRunner::start(bool full) {
    if (active_) return;
    ui::SkinManager& skins = ui::SkinManager::instance();
    skins_ = SweepSkinIds(skins.skins);
    if (skins_.empty()) return;
    const std::string only = sweepOnlyFilter();
    // A filter also cuts the run down to a single skin.
    if (!only.empty()) skins_ = {"dark"};

    full_ = full;
    if (full) {
        demo_mode_ = true;
        host_.enterSweepDemoState();
    }
    buildCatalog();
    if (!only.empty()) {
        // The search runs from the surface id into the filter, not the other way round, so the
        // variable can list several ids with any separator. An id that is part of a longer listed
        // one stays too: "about-window" would also keep a surface named "about".
        std::erase_if(surfaces_,
                      [&only](const SweepSurface& surface) { return only.find(surface.id) == std::string::npos; });
    }
    // A filter that matches nothing ends here, and a full sweep first has to take its demo wallet
    // out again.
    if (surfaces_.empty()) {
        if (full) {
            host_.leaveSweepDemoState();
            full_ = false;
            demo_mode_ = false;
        }
        return;
    }

    output_dir_ = (std::filesystem::path(util::getConfigDir()) / (full ? "screenshots-full" : "screenshots")).string();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(output_dir_), ec);
    // Skin and page are remembered before useSkin() and enterSurface() change them; finish() puts
    // them back.
    saved_skin_ = skins.activeSkinId;
    saved_page_ = host_.currentPage();
    active_ = true;
    skin_index_ = 0;
    surface_index_ = 0;
    missing_files_ = 0;
    capture_pending_ = false;
    useSkin(skins_[0]);
    enterSurface();

    ui::Notifications::instance().push(full ? "Full UI sweep running\xE2\x80\xA6" : "Screenshot sweep running\xE2\x80\xA6",
                                       ui::NotificationLevel::Info,
                                       ui::Notifications::durationFor("duration-info", 1.0f));
    DEBUG_LOG("[Sweep] %s -> %s (%d skins x %d surfaces)\n", full ? "FULL" : "tabs", output_dir_.c_str(),
              static_cast<int>(skins_.size()), static_cast<int>(surfaces_.size()));
}

// Expects surface_index_ and skin_index_ to point at the new surface already, as the capture path
// is made from both.
void SweepRunner::enterSurface() {
    const SweepSurface& surface = surfaces_[surface_index_];
    host_.showSweepPage(surface.page);
    if (surface.setup) surface.setup(host_);
    capture_path_ = SweepCapturePath(output_dir_, surface.id, skins_[skin_index_]);
    capture_pending_ = false;
    settle_countdown_ = surface.settleFrames;
}

void SweepRunner::applySurface() {
    if (!active_) return;
    // Wherever the pointer rests, no item is hovered and no tooltip shows in a capture.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    const SweepSurface& surface = surfaces_[surface_index_];
    host_.showSweepPage(surface.page);
    // A dialog that closed itself is raised again before the capture.
    if (surface.setup) surface.setup(host_);
    // The balances count up to the wallet's figures over a few seconds; a capture shows them landed.
    const WalletState& wallet = host_.sweepWallet();
    ui::SharedDisplayedBalances() = {wallet.totalBalance, wallet.shieldedBalance, wallet.transparentBalance,
                                     wallet.unconfirmedBalance};
    // With settleFrames at 8, eight frames only count down and the ninth is marked for capture.
    // The mark is set again on each later frame until stepOn() moves on.
    if (settle_countdown_ > 0) {
        --settle_countdown_;
        capture_pending_ = false;
    } else {
        capture_pending_ = true;
    }
}

void SweepRunner::stepOn(bool captured) {
    capture_pending_ = false;
    if (!active_) return;
    // A failed capture is counted and logged but not tried again, so one bad file does not stop
    // the sweep.
    if (!captured) {
        ++missing_files_;
        DEBUG_LOG("[Sweep] capture failed: %s\n", capture_path_.c_str());
    }
    // The teardown belongs to the surface just captured, so it has to run before the index moves.
    const SweepSurface& surface = surfaces_[surface_index_];
    if (surface.teardown) surface.teardown(host_);
    // Closes every popup still open, which would otherwise be drawn over the next surface. The
    // false leaves the focus where it is.
    if (ImGui::GetCurrentContext() && ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) {
        ImGui::ClosePopupToLevel(0, false);
    }

    // Surfaces are the inner loop and skins the outer one: 2 skins and 3 surfaces take six steps,
    // with one skin change after the third.
    if (++surface_index_ < static_cast<int>(surfaces_.size())) {
        enterSurface();
        return;
    }
    surface_index_ = 0;
    if (++skin_index_ < static_cast<int>(skins_.size())) {
        useSkin(skins_[skin_index_]);
        enterSurface();
        return;
    }
    finish();
}

void SweepRunner::finish() {
    // These failures were not known when stepOn() ran, so they are added here, before the closing
    // message reads the count.
    for (const std::string& path : FinishSweepCaptures()) {
        ++missing_files_;
        DEBUG_LOG("[Sweep] capture failed: %s\n", path.c_str());
    }
    // Kept in a local because full_ is cleared below while the closing message still depends on
    // it.
    const bool full = full_;
    if (full) {
        if (!writeIndex()) ++missing_files_;
        useSkin(saved_skin_);
        host_.showSweepPage(saved_page_);
        host_.leaveSweepDemoState();
        // Cleared only once skin, page and wallet are back, so active() stays true during the
        // restore.
        active_ = false;
        full_ = false;
        demo_mode_ = false;
    } else {
        useSkin(saved_skin_);
        full_ = false;
        host_.showSweepPage(saved_page_);
        active_ = false;
    }
    // A file that could not be written is named in the log and counted here, never passed over.
    const std::string missing = missingNote(missing_files_);
    const std::string text =
        std::string(full ? "Full UI screenshots saved to " : "Screenshots saved to ") + output_dir_ + missing;
    if (missing_files_ > 0) {
        ui::Notifications::instance().push(text, ui::NotificationLevel::Warning,
                                           ui::Notifications::durationFor("duration-warning", 4.0f));
    } else {
        ui::Notifications::instance().push(text, ui::NotificationLevel::Success,
                                           ui::Notifications::durationFor("duration-success", 2.5f));
    }
    DEBUG_LOG("[Sweep] done -> %s%s\n", output_dir_.c_str(), missing.c_str());
}

// Entries keep the catalogue's order, each with the name of the page it is drawn over. A false
// return is counted by finish() as one more missing file.
bool SweepRunner::writeIndex() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(output_dir_), ec);
    std::vector<SweepIndexEntry> entries;
    entries.reserve(surfaces_.size());
    for (const SweepSurface& surface : surfaces_) entries.push_back({surface.id, SweepPageName(surface.page)});
    const std::string text = SweepIndexText(entries, skins_);
    const fs::path path = fs::path(output_dir_) / "index.md";
    if (!platform::writeFileAtomic(path.string(), text, ec)) {
        DEBUG_LOG("[Sweep] index write failed: %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace zentara::sweep
