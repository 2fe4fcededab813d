/*
 * Holds the one scale object, created on first use, and copies the zoom to userFontScale.
 */
#include "ui/shell/display_scale.h"

#include "ui/widgets/typography.h"

namespace zentara::ui {

DisplayScale& displayScale() {
    static DisplayScale scale;
    return scale;
}

void setUserZoom(float zoom) {
    displayScale().userZoom = zoom;
    ui::userFontScale = zoom;
}

}  // namespace zentara::ui
