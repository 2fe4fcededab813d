#include "app/app.h"
#include "app/perf_log.h"
#include "i18n/i18n.h"
#include "ui/pages/balance_page.h"
#include "ui/render/font_texture.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "util/format/time_format.h"
#include "util/logger.h"

namespace zentara {

namespace {

// The type scale is baked at the UI scale; Dear ImGui's own font (the fallback when the
// typography could not load) is scaled at draw time instead. The first call bakes the atlas
// for the first frame, once everything that shapes it (language, emoji style, zoom, schema) is
// known.
void rebuildFonts() {
    ui::DisplayScale& scale = ui::displayScale();
    ui::Typography& typography = ui::Typography::instance();
    ImGuiIO& io = ImGui::GetIO();
    const bool first = scale.builtZoom <= 0 && !typography.loaded;
    if (typography.loaded || first) {
        ui::userFontScale = scale.userZoom;
        const bool loaded = typography.reload(io, scale.display);
        io.FontGlobalScale = 1.0f;
        if (first && !loaded) {
            DEBUG_LOG("Warning: Could not load typography system, using defaults\n");
            if (io.Fonts->Fonts.empty()) {
                io.Fonts->AddFontDefault();
                ui::UploadFontAtlas();
                io.FontGlobalScale = scale.ui();
            }
        }
    } else {
        io.FontGlobalScale = scale.ui();
    }
    scale.builtZoom = scale.userZoom;
}

}  // namespace

void App::preFrame() {
    ui::UISchema& schema = ui::UISchema::instance();
    {
        PerfScope timer("PreFrame.SchemaHotReload");
        schema.pollHotReload();
        schema.checkHotReload();
    }
    if (schema.generation() != schema_generation_seen_) {
        schema_generation_seen_ = schema.generation();
        ui::InvalidateBalanceLayouts();
    }
    ui::UpdateResponsiveLayout();
    if (settings_) {
        ui::Typography::instance().useColorEmoji = settings_->chat_emoji_color;
        util::setUse12HourClock(settings_->time_format == 1);
    }
    // Every reason for a new atlas is gathered first: one bake serves them all.
    bool rebuild = false;
    if (schema.takeFontsChanged()) {
        rebuild = true;
        DEBUG_LOG("App: Font atlas rebuilt after hot-reload\n");
    }
    ui::DisplayScale& scale = ui::displayScale();
    if (scale.zoomChanged) {
        scale.zoomChanged = false;
        rebuild = true;
        DEBUG_LOG("App: Font atlas rebuilt after user font-scale change (%.1fx)\n", scale.userZoom);
    }
    if (font_rebuild_requested_) {
        font_rebuild_requested_ = false;
        rebuild = true;
        DEBUG_LOG("App: Font atlas rebuilt on request (chat emoji style)\n");
    }
    // The atlas carries only the CJK glyphs of the language it was built for.
    if (ui::Typography::instance().languageChanged()) {
        rebuild = true;
        DEBUG_LOG("App: Font atlas rebuilt after language change (%s)\n", I18n::instance().currentLanguage.c_str());
    }
    if (rebuild || scale.builtZoom <= 0) rebuildFonts();
}

}  // namespace zentara
