#pragma once

#include <optional>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "ui/pages/wallet_pages_host.h"


namespace zentara::ui {

// One selectable balance layout as the UI schema offers it.
struct BalanceLayoutOption {
    std::string id;
    std::string name;
    bool enabled = true;
};

using BalanceLayoutRender = void (*)(WalletPagesHost*);
struct BalanceLayout {
    const char* id;
    BalanceLayoutRender render;
};

// The page: the layout named by "balance_layout" (else the schema's default), with Left and
// Right stepping through the enabled layouts.
void RenderBalanceTab(WalletPagesHost* app);

const std::vector<BalanceLayoutOption>& GetBalanceLayouts();
const std::string& GetDefaultBalanceLayout();
void InvalidateBalanceLayouts();
void LoadBalanceLayouts();
// The registry id at `index` (0..9), "classic" for any other index.
std::string BalanceLayoutIdAt(int index);

// The options of a "tabs.balance.layouts" table (null: none) and the default id it names;
// `defaultId` keeps its value when the table names none. Never empty.
std::vector<BalanceLayoutOption> ReadBalanceLayoutOptions(const toml::table* layouts, std::string& defaultId);
// The id one step left or right of `current` among the enabled options; an id not among them
// counts as the first. Nothing when no option is enabled.
std::optional<std::string> CycleBalanceLayout(const std::vector<BalanceLayoutOption>& options,
                                              const std::string& current, bool left);
// The name an option is shown by: the language's name of a built-in layout, else the schema's.
std::string BalanceLayoutName(const BalanceLayoutOption& option);

void RenderClassicLayout(WalletPagesHost* app);
void RenderDonutLayout(WalletPagesHost* app);
void RenderConsolidatedLayout(WalletPagesHost* app);
void RenderDashboardLayout(WalletPagesHost* app);
void RenderVerticalStackLayout(WalletPagesHost* app);
void RenderVertical2x2Layout(WalletPagesHost* app);
void RenderShieldLayout(WalletPagesHost* app);
void RenderTimelineLayout(WalletPagesHost* app);
void RenderTwoRowLayout(WalletPagesHost* app);
void RenderMinimalLayout(WalletPagesHost* app);

}  // namespace zentara::ui
