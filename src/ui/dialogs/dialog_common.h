#pragma once

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "ui/dialogs/text_buffer.h"
#include "ui/widgets/overlay_dialog.h"

namespace zentara::ui {

// The standard overlay of the dialogs: kind 1, scrim 0.92, measured down to `estimateRatio`.
OverlayDialogOptions StandardOverlay(const char* title, bool* open, float width, const char* idSuffix,
                                     float estimateRatio = 0.85f);

// The warning glyph in the large icon font and the text beside it, wrapped, in the warning colour.
void WarningRow(const char* text);

// A button centred on the row; true when pressed.
bool CenteredButton(const char* label, float width, ImFont* font);

// The primary colours of the main buttons (Add New, Add, Done) while it lives.
class PrimaryButtonColors {
public:
    PrimaryButtonColors();
    ~PrimaryButtonColors();
    PrimaryButtonColors(const PrimaryButtonColors&) = delete;
    PrimaryButtonColors& operator=(const PrimaryButtonColors&) = delete;
};

// The dialogs' display scale: the typography's DPI scale times the UI scale factor.
float DialogScale();

// A file name the user typed for a file in the program's folder: refused when empty, "." or
// "..", or when it holds a "/" (or a NUL), so the name can never leave that folder.
bool IsPlainFileName(std::string_view name);

// The program's folder (ending with "/") and the name.
std::string AppFilePath(std::string_view name);

// Toasts of the dialogs: warnings and errors last the schema's durations (3.5 s / 4 s).
void ToastWarning(const std::string& text);
void ToastError(const std::string& text);
void ToastSuccess(const std::string& text, float seconds);

// The success line (check icon and text in the success colour) and, below it, the path as it
// is, in a box that copies it on a click.
void SuccessPathBlock(const char* boxId, const char* successText, const std::string& path);
// The path box alone.
void CopyablePathBox(const char* boxId, const std::string& path);
// A status or error line in the dialogs' red.
void ErrorLine(const std::string& text);
// Two buttons of 130 × scale, centred as a pair; the first may be disabled.
void CenteredButtonPair(const char* first, bool firstEnabled, const char* second, bool* firstPressed,
                        bool* secondPressed);

// Zeroes the text's whole buffer, spare capacity too (libsodium), and empties it.
void WipeString(std::string& text);

}  // namespace zentara::ui
