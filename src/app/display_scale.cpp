/*
 * Holds one shared display scale; setting the zoom also updates the typography's font scale.
 */
#include "app/display_scale.h"

#include "ui/widgets/typography.h"

namespace zentara {

DisplayScale& displayScale() {
    static DisplayScale scale;
    return scale;
}

void setUserZoom(float zoom) {
    displayScale().userZoom = zoom;
    ui::userFontScale = zoom;
}

}  // namespace zentara
