#pragma once

// The language picker the settings page, the settings window and the first-run wizard share.
namespace zentara::ui {

// A combo of the languages of the text table, by their own names. Its list is tall enough for
// every language, so it opens with all of them whole and nothing to scroll, whichever is chosen.
// True in the frame the user picks another language; `index` then holds its position in the
// language list (it is kept inside the list in every frame).
bool LanguageCombo(const char* id, int& index);

}  // namespace zentara::ui
