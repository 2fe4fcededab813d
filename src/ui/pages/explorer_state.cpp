/*
 * Finds the explorer page's state among the current page states and gives the time in seconds,
 * from that state's own clock when one is set.
 */
#include "ui/pages/explorer_state.h"

#include <chrono>

#include "ui/widgets/page_states.h"

namespace zentara::ui {

ExplorerPageState& ExplorerState() { return CurrentPageStates().get<ExplorerPageState>(); }

double ExplorerNow() {
    if (const auto& clock = ExplorerState().clock) return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zentara::ui
