#include "app/display_scale.h"

namespace zentara {

DisplayScale& displayScale() {
    static DisplayScale scale;
    return scale;
}

}  // namespace zentara
