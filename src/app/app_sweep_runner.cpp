// The sweep runner: for every skin and every surface of the catalogue, put the App into the
// surface, let it settle, have the frame loop save the drawn frame, and step on.
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/sweep_capture.h"
#include "sweep/sweep.h"
#include "ui/pages/balance_rules.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

// getenv gives null for a variable that is not set, and a std::string must not be built from null,
// so unset and empty both come back as the empty string, which means no filter.
std::string sweepOnlyFilter() {
    const char* value = std::getenv("ZENTARA_SWEEP_ONLY");
    return value ? value : "";
}

void useSkin(const std::string& id) { ui::SkinManager::instance().setActiveSkin(id); }

// The leading space lets the caller append the note straight to its text: 0 gives nothing, 1 gives
// " (1 file missing)", 3 gives " (3 files missing)".
std::string missingNote(int missing) {
    if (missing <= 0) return {};
    return " (" + std::to_string(missing) + (missing == 1 ? " file missing)" : " files missing)");
}

}  // namespace

// Does nothing while a sweep is running, so the saved skin and page cannot be overwritten by those
// of the sweep itself. The run is only marked active once both the skin list and the surface list
// are known to hold something; after that captureSweepFrame drives it from surface to surface and
// ends it.
void App::startUISweep(bool full) {
    if (ui_sweep_active_) return;
    ui::SkinManager& skins = ui::SkinManager::instance();
    sweep_skins_ = SweepSkinIds(skins.skins);
    if (sweep_skins_.empty()) return;
    const std::string only = sweepOnlyFilter();
    // A filtered run uses this one skin, whatever the skin manager lists.
    if (!only.empty()) sweep_skins_ = {"dark"};

    sweep_full_ = full;
    if (full) {
        // The flag is set before the demo state is entered and, on both ways out, cleared after it
        // is left, so it covers both calls.
        full_sweep_demo_ = true;
        enterSweepDemoState();
    }
    buildSweepCatalog();
    if (!only.empty()) {
        // A surface stays when its id occurs anywhere in the filter text, so "send,history" keeps
        // the ids send and history and needs no fixed separator. It would also keep an id such as
        // "end", which is part of "send".
        std::erase_if(sweep_surfaces_,
                      [&only](const SweepSurface& surface) { return only.find(surface.id) == std::string::npos; });
    }
    // With nothing left to draw, captureSweepFrame will not run to undo the demo state, so it is
    // undone here.
    if (sweep_surfaces_.empty()) {
        if (full) {
            leaveSweepDemoState();
            sweep_full_ = false;
            full_sweep_demo_ = false;
        }
        return;
    }

    sweep_output_dir_ =
        (std::filesystem::path(util::getConfigDir()) / (full ? "screenshots-full" : "screenshots")).string();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(sweep_output_dir_), ec);
    // Skin and page are noted before useSkin and enterSweepSurface replace them; captureSweepFrame
    // puts them back at the end.
    sweep_saved_skin_ = skins.activeSkinId;
    sweep_saved_page_ = current_page_;
    ui_sweep_active_ = true;
    sweep_skin_index_ = 0;
    sweep_surface_index_ = 0;
    sweep_missing_files_ = 0;
    ui_sweep_capture_pending_ = false;
    useSkin(sweep_skins_[0]);
    enterSweepSurface();

    ui::Notifications::instance().push(full ? "Full UI sweep running\xE2\x80\xA6" : "Screenshot sweep running\xE2\x80\xA6",
                                       ui::NotificationLevel::Info,
                                       ui::Notifications::durationFor("duration-info", 1.0f));
    DEBUG_LOG("[Sweep] %s -> %s (%d skins x %d surfaces)\n", full ? "FULL" : "tabs", sweep_output_dir_.c_str(),
              static_cast<int>(sweep_skins_.size()), static_cast<int>(sweep_surfaces_.size()));
}

// The page is set directly, past the availability rule, and without its fade-in.
void App::enterSweepSurface() {
    // Both indices must already point at the wanted skin and surface, since the capture path is
    // made from the two together. Callers therefore step the index, and switch the skin, before
    // they call this.
    const SweepSurface& surface = sweep_surfaces_[sweep_surface_index_];
    page_fade_ = 1.0f;
    current_page_ = surface.page;
    last_page_ = surface.page;
    if (surface.setup) surface.setup(*this);
    ui_sweep_capture_path_ = SweepCapturePath(sweep_output_dir_, surface.id, sweep_skins_[sweep_skin_index_]);
    ui_sweep_capture_pending_ = false;
    sweep_settle_countdown_ = surface.settleFrames;
}

// Puts the current surface in place again on each call, so that nothing which changed the page or
// closed a dialog in between reaches the capture. The setup callback thus runs many times for one
// surface and has to bear repetition.
void App::applySweepSurface() {
    if (!ui_sweep_active_) return;
    // Wherever the pointer rests, no item is hovered and no tooltip shows in a capture.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    const SweepSurface& surface = sweep_surfaces_[sweep_surface_index_];
    page_fade_ = 1.0f;
    current_page_ = surface.page;
    last_page_ = surface.page;
    // A dialog that closed itself is raised again before the capture.
    if (surface.setup) surface.setup(*this);
    // The balances count up to the wallet's figures over a few seconds; a capture shows them landed.
    ui::SharedDisplayedBalances() = {state_.totalBalance, state_.shieldedBalance, state_.transparentBalance,
                                     state_.unconfirmedBalance};
    // With settleFrames at 2, the first two calls count down to 0 and hold the capture back, and
    // the third asks for it. With 0, the first call asks at once.
    if (sweep_settle_countdown_ > 0) {
        --sweep_settle_countdown_;
        ui_sweep_capture_pending_ = false;
    } else {
        ui_sweep_capture_pending_ = true;
    }
}

// Takes the outcome of one capture and moves on, surfaces in the inner loop and skins in the
// outer: 2 skins and 3 surfaces give three captures in the first skin, then three in the second. A
// failed capture is counted and logged but does not stop the run.
void App::captureSweepFrame(bool captured) {
    ui_sweep_capture_pending_ = false;
    if (!ui_sweep_active_) return;
    if (!captured) {
        ++sweep_missing_files_;
        DEBUG_LOG("[Sweep] capture failed: %s\n", ui_sweep_capture_path_.c_str());
    }
    // Teardown belongs to the surface just captured, so it is fetched and run before the index
    // moves on.
    const SweepSurface& surface = sweep_surfaces_[sweep_surface_index_];
    if (surface.teardown) surface.teardown(*this);
    // Dear ImGui expects the level to lie below the size of the popup stack, so an empty stack
    // must not get here. Level 0 closes the whole stack, and a popup left open would otherwise
    // show in the next capture.
    if (ImGui::GetCurrentContext() && ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) {
        ImGui::ClosePopupToLevel(0, false);
    }

    if (++sweep_surface_index_ < static_cast<int>(sweep_surfaces_.size())) {
        enterSweepSurface();
        return;
    }
    sweep_surface_index_ = 0;
    if (++sweep_skin_index_ < static_cast<int>(sweep_skins_.size())) {
        useSkin(sweep_skins_[sweep_skin_index_]);
        enterSweepSurface();
        return;
    }

    // A capture reported as taken can still turn up as failed here, so these paths are added
    // before the total is used for the closing message.
    for (const std::string& path : FinishSweepCaptures()) {
        ++sweep_missing_files_;
        DEBUG_LOG("[Sweep] capture failed: %s\n", path.c_str());
    }
    // The member is cleared below, before the closing message is chosen, so the message goes by
    // this copy.
    const bool full = sweep_full_;
    if (full) {
        // The index counts as one more file: if it cannot be written, the closing message turns
        // into a warning.
        if (!writeSweepIndex()) ++sweep_missing_files_;
        useSkin(sweep_saved_skin_);
        current_page_ = sweep_saved_page_;
        last_page_ = sweep_saved_page_;
        page_fade_ = 1.0f;
        leaveSweepDemoState();
        ui_sweep_active_ = false;
        sweep_full_ = false;
        full_sweep_demo_ = false;
    } else {
        useSkin(sweep_saved_skin_);
        page_fade_ = 1.0f;
        sweep_full_ = false;
        current_page_ = sweep_saved_page_;
        last_page_ = sweep_saved_page_;
        ui_sweep_active_ = false;
    }
    // A file that could not be written is named in the log and counted here, never passed over.
    const std::string missing = missingNote(sweep_missing_files_);
    const std::string text =
        std::string(full ? "Full UI screenshots saved to " : "Screenshots saved to ") + sweep_output_dir_ + missing;
    if (sweep_missing_files_ > 0) {
        ui::Notifications::instance().push(text, ui::NotificationLevel::Warning,
                                           ui::Notifications::durationFor("duration-warning", 4.0f));
    } else {
        ui::Notifications::instance().push(text, ui::NotificationLevel::Success,
                                           ui::Notifications::durationFor("duration-success", 2.5f));
    }
    DEBUG_LOG("[Sweep] done -> %s%s\n", sweep_output_dir_.c_str(), missing.c_str());
}

bool App::writeSweepIndex() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(sweep_output_dir_), ec);
    std::vector<SweepIndexEntry> entries;
    entries.reserve(sweep_surfaces_.size());
    for (const SweepSurface& surface : sweep_surfaces_) entries.push_back({surface.id, sweepPageName(surface.page)});
    const std::string text = SweepIndexText(entries, sweep_skins_);
    const fs::path path = fs::path(sweep_output_dir_) / "index.md";
    // Binary mode keeps the line ends as SweepIndexText made them on every platform, and trunc
    // drops the index of an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, and a full disk may show only then. The stream is
    // therefore tested after the close, which also covers a failed open or write.
    if (out) out.close();
    if (!out) {
        DEBUG_LOG("[Sweep] index write failed: %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace zentara
