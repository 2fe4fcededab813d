#pragma once

#include <imgui.h>

#include "ui/pages/settings_page_state.h"
#include "ui/widgets/glass_panel.h"

// What the tab sources of the settings page share.
namespace zentara::ui::settings_page {

struct Metrics {
    float s = 1.0f;            // UI scale
    float v = 1.0f;            // vertical layout scale
    float contentWidth = 0.0f;
    float cardPadding = 12.0f;
    float cardBottomPadding = 12.0f;
    float cardGap = 8.0f;
    float rounding = 8.0f;
    float xs = 2.0f, sm = 4.0f, md = 8.0f, lg = 12.0f;  // spacing tokens, unscaled
};
const Metrics& metrics();
// Measures the page at the start of a frame.
void updateMetrics();

// A value of components.settings-page, `fallback` when the schema lacks it.
float pageValue(const char* key, float fallback);

// The glass card every tab stacks; the heading is a text key or null.
void beginCard(GlassSection& card, const char* headingKey);
void endCard(GlassSection& card);

void tooltipKey(const char* key);

void renderAppearanceTab(SettingsPageState& state, const SettingsPageContext& context);
void renderWalletTab(SettingsPageState& state, const SettingsPageContext& context);
void renderSecurityRows(SettingsPageState& state, const SettingsPageContext& context);
// The light-wallet rows that open the Node & security card; `inner` is the card's inner width.
void renderLiteWalletRows(SettingsPageState& state, const SettingsPageContext& context, float inner);
void renderBackupTab(const SettingsPageContext& context);
// `lightMode`: the light wallet's fee is fixed, so the custom-fee choice is greyed out with its reason.
void renderExplorerTab(SettingsPageState& state, bool lightMode, const zentara::Settings* settings);
void renderAboutTab(SettingsPageState& state, const SettingsPageContext& context);
void renderConfirmationDialogs(SettingsPageState& state, const SettingsPageContext& context);
// "Save Settings": the page's copies into the settings, then a toast of how it went.
void saveWithToast(const SettingsPageState& state, const SettingsPageContext& context);
// The unsaved bar's "Discard": the page's copies back from the settings.
void reloadWithToast(SettingsPageState& state, const SettingsPageContext& context);
// "Reset to Defaults", once confirmed: the page's settings to their defaults, applied and saved.
void resetWithToast(SettingsPageState& state, const SettingsPageContext& context);
// While a control waits for the save, a bar under the tab bar says so, with Save and Discard.
void renderUnsavedBar(SettingsPageState& state, const SettingsPageContext& context);
// The toast that tells how clearing the z-transaction history went.
void ShowClearHistoryOutcome(ClearHistoryResult result);

}  // namespace zentara::ui::settings_page
