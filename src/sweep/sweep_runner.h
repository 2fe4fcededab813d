#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sweep/sweep_demo_state.h"
#include "sweep/sweep_host.h"

namespace zentara::sweep {

// One surface: the page shown while it is current, and what puts the host into its state (run
// when it begins and again at the start of every frame's render) and out of it.
struct SweepSurface {
    std::string id;
    int page = 0;
    std::function<void(SweepHost&)> setup;
    std::function<void(SweepHost&)> teardown;
    int settleFrames = 8;
};

// The surface id of a page, as the captures' folders and the index name it.
const char* SweepPageName(int page);

// The catalogue: every offered page, and for a full sweep every dialog, overlay and page
// variant after them, each with the state its opener leaves and the way back out of it.
std::vector<SweepSurface> SweepCatalog(bool full);

// For every skin and every surface of the catalogue: put the host into the surface, let it
// settle, have the frame loop save the drawn frame, and step on. The host owns the runner.
class SweepRunner {
public:
    explicit SweepRunner(SweepHost& host) : host_(host) {}
    SweepRunner(const SweepRunner&) = delete;
    SweepRunner& operator=(const SweepRunner&) = delete;

    // A full sweep photographs every surface with the demo wallet and writes an index; the
    // other only the pages, with the wallet that is open. Ignored while a sweep runs.
    void start(bool full);
    // First thing in render: the current surface's page and setup, and its settle count.
    void applySurface();
    // After a frame marked for capture: `captured` tells whether its file was written.
    void stepOn(bool captured);
    void buildCatalog() { surfaces_ = SweepCatalog(full_); }
    void enterSurface();
    bool writeIndex();

    bool active() const { return active_; }
    // The demo wallet is installed: a full sweep runs.
    bool demoMode() const { return demo_mode_; }
    bool capturePending() const { return capture_pending_; }
    const std::string& capturePath() const { return capture_path_; }
    const std::string& outputDir() const { return output_dir_; }
    const std::vector<SweepSurface>& surfaces() const { return surfaces_; }
    int missingFiles() const { return missing_files_; }
    DemoWallet& demoWallet() { return demo_wallet_; }

private:
    void finish();

    SweepHost& host_;
    bool active_ = false;
    bool capture_pending_ = false;
    std::string capture_path_;
    bool demo_mode_ = false;
    bool full_ = false;
    std::vector<std::string> skins_;
    int skin_index_ = 0;
    std::vector<SweepSurface> surfaces_;
    int surface_index_ = 0;
    int settle_countdown_ = 0;
    std::string output_dir_;
    std::string saved_skin_;
    int32_t saved_page_ = 0;
    int missing_files_ = 0;  // captures and index of the running sweep that were not written
    DemoWallet demo_wallet_;
};

}  // namespace zentara::sweep
