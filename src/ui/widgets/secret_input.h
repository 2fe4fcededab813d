#pragma once

// Fields that take a secret (a key, a seed phrase, a passphrase, a PIN). Dear ImGui edits a copy
// of a field's text of its own (16-bit and UTF-8 buffers, the text it had when focused, the undo
// history) and converts each paste into a buffer of its own; all of it outlives the field. A
// secret field leaves none of it behind: it keeps no undo history, the copies go once focus
// leaves the field or its dialog closes, and what was pasted into one goes when the clipboard is
// cleared. A secret left in a field is emptied once its page or dialog is left, so a field's
// buffer must live as long as the page's state, not only while it is drawn. UI thread only.

#include <imgui.h>

#include <cstddef>

namespace zentara::ui {

// Before the context is made: every block Dear ImGui gives back is zeroed first, so that buffers
// it grows or drops (a paste's conversion among them) keep no text behind.
void InstallWipingImGuiAllocator();

// InputText, InputTextWithHint and InputTextMultiline for a secret held in `buffer`.
bool InputSecret(const char* label, char* buffer, std::size_t size, ImGuiInputTextFlags flags = 0,
                 ImGuiInputTextCallback callback = nullptr, void* user = nullptr);
bool InputSecretWithHint(const char* label, const char* hint, char* buffer, std::size_t size,
                         ImGuiInputTextFlags flags = 0);
bool InputSecretMultiline(const char* label, char* buffer, std::size_t size, const ImVec2& extent,
                          ImGuiInputTextFlags flags = 0);
// The last item was a text field of `buffer` that takes a secret. Empties the vector registers
// its drawing moved the text through, the buffer beyond its text and, while it is edited, its
// undo history (pass ImGuiInputTextFlags_NoUndoRedo to the field, as InputSecret does).
void MarkSecretField(char* buffer, std::size_t size);

// The field of `buffer` is still on its page though not drawn in this frame (the page shows
// the work it started instead): it keeps its text.
void KeepSecretField(const char* buffer);

// The field whose buffer is `buffer` got a paste in another way (a Paste button).
void NoteSecretPasted(const char* buffer);
// The clipboard's text is being read: a paste into the field being edited, when it takes a secret.
void NoteClipboardRead();

// Once a frame, after the frame began: a secret field not drawn in the last frame is emptied, the
// edit copies of a secret field that is no longer being edited are wiped, and what typing and
// other fields left beyond their texts.
void SettleSecretFields();
// The clipboard is cleared: the secret fields a paste reached lose their text (the one being
// edited lets go of the keyboard first), with Dear ImGui's copies and what its own clipboard
// store held before its text.
void ForgetPastedSecrets();

// Dear ImGui's copy of the text last edited, with its undo history, wiped unless a field is being
// edited now. Needs a current context.
void wipeImGuiEditCopy();

}  // namespace zentara::ui
