/*
 * Keeps one process-wide flag, off at start, behind a getter and setter.
 */
#include "ui/render/render_log.h"

namespace zentara::ui {

namespace {
bool verbose = false;
}

bool RenderVerbose() { return verbose; }
void SetRenderVerbose(bool on) { verbose = on; }

}  // namespace zentara::ui
