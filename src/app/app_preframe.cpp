#include "app/app.h"
#include "app/display_scale.h"
#include "app/perf_log.h"
#include "ui/schema/ui_schema.h"
#include "util/format/time_format.h"
#include "util/logger.h"

namespace zentara {

namespace {

// The fonts follow the UI scale; with Dear ImGui's own font the scale is applied at draw time.
void rebuildFonts() {
    DisplayScale& scale = displayScale();
    ImGui::GetIO().FontGlobalScale = scale.ui();
    scale.builtZoom = scale.userZoom;
}

}  // namespace

void App::preFrame() {
    ui::UISchema& schema = ui::UISchema::instance();
    {
        util::PerfScope timer("PreFrame.SchemaHotReload");
        schema.pollHotReload();
        schema.checkHotReload();
    }
    if (schema.takeFontsChanged()) {
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt after hot-reload\n");
    }
    DisplayScale& scale = displayScale();
    if (scale.zoomChanged) {
        scale.zoomChanged = false;
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt after user font-scale change (%.1fx)\n", scale.userZoom);
    }
    if (settings_) util::setUse12HourClock(settings_->time_format == 1);
    if (font_rebuild_requested_) {
        font_rebuild_requested_ = false;
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt on request (chat emoji style)\n");
    }
    if (scale.builtZoom <= 0) rebuildFonts();
}

}  // namespace zentara
