#pragma once

// Fields that take a secret (a key, a seed phrase, a passphrase, a PIN). Dear ImGui edits a copy
// of a field's text of its own (16-bit and UTF-8 buffers, the text it had when focused, the undo
// history) and converts each paste into a buffer of its own; all of it outlives the field. A
// secret field leaves none of it behind: the copies go once focus leaves the field or its dialog
// closes, and what was pasted into one goes when the clipboard is cleared. UI thread only.

#include <imgui.h>

#include <cstddef>

namespace zentara::ui {

// Before the context is made: every block Dear ImGui gives back is zeroed first, so that buffers
// it grows or drops (a paste's conversion among them) keep no text behind.
void InstallWipingImGuiAllocator();

// InputText, InputTextWithHint and InputTextMultiline for a secret held in `buffer`.
bool InputSecret(const char* label, char* buffer, std::size_t size, ImGuiInputTextFlags flags = 0);
bool InputSecretWithHint(const char* label, const char* hint, char* buffer, std::size_t size,
                         ImGuiInputTextFlags flags = 0);
bool InputSecretMultiline(const char* label, char* buffer, std::size_t size, const ImVec2& extent,
                          ImGuiInputTextFlags flags = 0);
// The last item was a text field of `buffer` that takes a secret. Empties the vector registers
// its drawing moved the text through.
void MarkSecretField(char* buffer, std::size_t size);

// The field whose buffer is `buffer` got a paste in another way (a Paste button).
void NoteSecretPasted(const char* buffer);
// The clipboard's text is being read: a paste into the field being edited, when it takes a secret.
void NoteClipboardRead();

// Once a frame, after the frame began: the edit copies of a secret field that is no longer being
// edited are wiped, and what typing and other fields left beyond their texts.
void SettleSecretFields();
// The clipboard is cleared: the secret fields a paste reached lose their text (the one being
// edited lets go of the keyboard first), with Dear ImGui's copies and what its own clipboard
// store held before its text.
void ForgetPastedSecrets();

// Dear ImGui's copy of the text last edited, with its undo history, wiped unless a field is being
// edited now. Needs a current context.
void wipeImGuiEditCopy();

}  // namespace zentara::ui
