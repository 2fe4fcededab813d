#pragma once

#include <string>

#include "ui/pages/settings_page_state.h"

namespace zentara::ui {

// Page 13: the tab bar, the scrolling region with the selected tab and the page's
// confirmation dialogs. UI thread only.
void RenderSettingsPage(const SettingsPageContext& context);

// The translated text, "##" and a fixed id: the label follows the language, the identity not.
std::string TranslatedLabelId(const char* key, const char* id);

// A tile with an optional icon glyph and a label; true in the frame it is clicked. A label too
// long for one line is drawn in two or more, broken at spaces.
bool SettingsActionButton(ImDrawList* drawList, float x, float y, float width, float height, const char* id,
                          const char* label, const char* iconGlyph);
// The height a tile `width` wide needs for all the lines of its label, at least `minHeight`.
float SettingsActionButtonHeight(float width, const char* label, const char* iconGlyph, float minHeight);

// The skin combo "##Theme" of the settings page and window: the built-in skins, then the custom
// ones (an invalid one disabled, in red, its reason on hover); a choice is activated and stored
// at once. False while the popup is closed.
bool SkinCombo(zentara::Settings* settings, const char* invalidSuffixKey);

// The enabled balance layouts by name; a choice becomes `layoutId` and the stored
// `balance_layout` at once. False while the popup is closed.
bool BalanceLayoutCombo(const char* id, std::string& layoutId, zentara::Settings* settings);

// The screenshot sweep's hook; no control of the page reads these values.
void ResetSettingsDemoState(bool demo);

}  // namespace zentara::ui
