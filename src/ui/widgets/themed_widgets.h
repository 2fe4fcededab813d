#pragma once

// The shared drawing family every page uses, in one include.
#include "ui/widgets/buttons.h"
#include "ui/widgets/cutout.h"
#include "ui/widgets/glass_panel.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/widget_colors.h"
#include "ui/widgets/widget_state.h"
