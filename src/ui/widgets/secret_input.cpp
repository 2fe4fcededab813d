#include "ui/widgets/secret_input.h"

#include <imgui_internal.h>
#include <malloc.h>
#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vector_registers.h"

namespace zentara::ui {

namespace {

void* allocate(std::size_t size, void*) { return std::malloc(size); }

void release(void* block, void*) {
    if (!block) return;
    sodium_memzero(block, ::malloc_usable_size(block));
    std::free(block);
}

struct SecretField {
    ImGuiID id = 0;
    char* buffer = nullptr;
    std::size_t size = 0;
    int frame = -1;       // when it was last drawn
    bool pasted = false;  // a paste reached it since the last clear of the clipboard
};

// The secret fields drawn in the current context, each until its page or dialog is left. Frame
// counts and item ids belong to one context: a context shut down takes its fields along.
struct SecretFieldRegistry {
    ImGuiContext* context = nullptr;
    std::vector<SecretField> fields;
};

SecretFieldRegistry& registry() {
    static SecretFieldRegistry all;
    return all;
}

void forgetContext(ImGuiContext* context, ImGuiContextHook*) {
    if (registry().context != context) return;
    registry().context = nullptr;
    registry().fields.clear();
}

std::vector<SecretField>& secretFields() {
    SecretFieldRegistry& all = registry();
    ImGuiContext* current = ImGui::GetCurrentContext();
    if (all.context != current) {
        all.fields.clear();
        all.context = current;
        const bool hooked = current && std::any_of(current->Hooks.begin(), current->Hooks.end(), [](const auto& hook) {
            return hook.Type == ImGuiContextHookType_Shutdown && hook.Callback == forgetContext;
        });
        if (current && !hooked) {
            ImGuiContextHook hook;
            hook.Type = ImGuiContextHookType_Shutdown;
            hook.Callback = forgetContext;
            ImGui::AddContextHook(current, &hook);
        }
    }
    return all.fields;
}

SecretField* fieldWithId(ImGuiID id) {
    for (SecretField& field : secretFields()) {
        if (field.id == id) return &field;
    }
    return nullptr;
}

template <typename T>
void zeroFrom(ImVector<T>& vector, int from) {
    if (!vector.Data || from >= vector.Capacity) return;
    from = std::max(from, 0);
    sodium_memzero(vector.Data + from, static_cast<std::size_t>(vector.Capacity - from) * sizeof(T));
}

bool isSecret(const ImGuiInputTextState& edit) { return edit.ID != 0 && fieldWithId(edit.ID) != nullptr; }

bool beingEdited(const ImGuiContext& context) {
    return context.ActiveId != 0 && context.ActiveId == context.InputTextState.ID;
}

void wipeEditState(ImGuiInputTextState& edit) {
    zeroFrom(edit.TextW, 0);
    zeroFrom(edit.TextA, 0);
    zeroFrom(edit.InitialTextA, 0);
    sodium_memzero(&edit.Stb, sizeof edit.Stb);
    edit.CurLenW = edit.CurLenA = 0;
    edit.TextAIsValid = false;
    // A new owner makes the next field start its state afresh.
    edit.ID = 0;
}

// A secret field keeps no undo history: what was deleted from it would stay there, a whole
// passphrase once a line is selected and deleted, for as long as the field is edited.
void forgetUndo(ImGuiInputTextState& edit) {
    ImStb::StbUndoState& undo = edit.Stb.undostate;
    sodium_memzero(&undo, sizeof undo);
    undo.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
    undo.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

// What lies beyond the texts in use: another field taking the edit state over writes only as
// far as its own text, and typed characters stay in the input queue once handed out.
void wipeBeyondTexts(ImGuiContext& context) {
    ImGuiInputTextState& edit = context.InputTextState;
    zeroFrom(edit.TextW, edit.CurLenW + 1);
    zeroFrom(edit.TextA, edit.TextAIsValid ? edit.CurLenA + 1 : 0);
    zeroFrom(edit.InitialTextA, edit.InitialTextA.Size);
    ImStb::StbUndoState& undo = edit.Stb.undostate;
    const int from = std::clamp(undo.undo_char_point, 0, STB_TEXTEDIT_UNDOCHARCOUNT);
    const int to = std::clamp(undo.redo_char_point, from, STB_TEXTEDIT_UNDOCHARCOUNT);
    sodium_memzero(undo.undo_char + from, static_cast<std::size_t>(to - from) * sizeof undo.undo_char[0]);
    zeroFrom(context.IO.InputQueueCharacters, context.IO.InputQueueCharacters.Size);
}

// A field not drawn in the last frame was left with its page or dialog: what it still holds (a
// key pasted and never imported) goes, and it shows empty when it comes back. Its buffer lives
// on with the page's state; a field sharing it that is still drawn keeps it.
void emptyFieldsLeft(ImGuiContext& context) {
    std::vector<SecretField>& fields = secretFields();
    // Early in a frame the last frame is the one before.
    const int last = ImGui::GetFrameCount() - (context.WithinFrameScope ? 1 : 0);
    const auto drawn = [last](const SecretField& field) { return field.frame >= last; };
    for (auto left = fields.begin(); left != fields.end();) {
        if (drawn(*left)) {
            ++left;
            continue;
        }
        const bool shared = std::any_of(fields.begin(), fields.end(), [&](const SecretField& other) {
            return drawn(other) && other.buffer == left->buffer;
        });
        if (left->buffer && !shared) sodium_memzero(left->buffer, left->size);
        if (context.InputTextState.ID == left->id) wipeEditState(context.InputTextState);
        left = fields.erase(left);
    }
}

}  // namespace

void InstallWipingImGuiAllocator() { ImGui::SetAllocatorFunctions(allocate, release); }

bool InputSecret(const char* label, char* buffer, std::size_t size, ImGuiInputTextFlags flags,
                 ImGuiInputTextCallback callback, void* user) {
    const bool changed =
        ImGui::InputText(label, buffer, size, flags | ImGuiInputTextFlags_NoUndoRedo, callback, user);
    MarkSecretField(buffer, size);
    return changed;
}

bool InputSecretWithHint(const char* label, const char* hint, char* buffer, std::size_t size,
                         ImGuiInputTextFlags flags) {
    const bool changed =
        ImGui::InputTextWithHint(label, hint, buffer, size, flags | ImGuiInputTextFlags_NoUndoRedo);
    MarkSecretField(buffer, size);
    return changed;
}

bool InputSecretMultiline(const char* label, char* buffer, std::size_t size, const ImVec2& extent,
                          ImGuiInputTextFlags flags) {
    const bool changed =
        ImGui::InputTextMultiline(label, buffer, size, extent, flags | ImGuiInputTextFlags_NoUndoRedo);
    MarkSecretField(buffer, size);
    return changed;
}

void MarkSecretField(char* buffer, std::size_t size) {
    // Drawing the field moved its text through the vector registers, and a thread started later
    // in the frame would take them along.
    platform::clearVectorRegisters();
    // Dear ImGui shortens the text in place: what was deleted stays beyond its end.
    const std::size_t length = strnlen(buffer, size);
    if (length + 1 < size) sodium_memzero(buffer + length + 1, size - length - 1);
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (ImGui::GetCurrentWindowRead()->SkipItems) {
        // Out of sight (a child scrolled away): no item was drawn, but its page is still shown.
        KeepSecretField(buffer);
        return;
    }
    const ImGuiID id = ImGui::GetItemID();
    if (id == 0) return;
    SecretField* field = fieldWithId(id);
    if (!field) field = &secretFields().emplace_back(SecretField{id});
    field->buffer = buffer;
    field->size = size;
    field->frame = ImGui::GetFrameCount();
    if (context.InputTextState.ID != id) return;
    if (context.ActiveId == id) {
        forgetUndo(context.InputTextState);
    } else {
        // Let go of just now (a click elsewhere): wiped before a field drawn later can take the copies over.
        wipeEditState(context.InputTextState);
    }
}

void KeepSecretField(const char* buffer) {
    if (!ImGui::GetCurrentContext()) return;
    for (SecretField& field : secretFields()) {
        if (field.buffer == buffer) field.frame = ImGui::GetFrameCount();
    }
}

void NoteSecretPasted(const char* buffer) {
    for (SecretField& field : secretFields()) {
        if (field.buffer == buffer) field.pasted = true;
    }
}

void NoteClipboardRead() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || context->ActiveId == 0) return;
    if (SecretField* field = fieldWithId(context->ActiveId)) field->pasted = true;
}

void SettleSecretFields() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    emptyFieldsLeft(*context);
    if (isSecret(context->InputTextState) && !beingEdited(*context)) wipeEditState(context->InputTextState);
    wipeBeyondTexts(*context);
}

void ForgetPastedSecrets() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    const int frame = ImGui::GetFrameCount();
    for (SecretField& field : secretFields()) {
        if (!field.pasted) continue;
        field.pasted = false;
        // A field not drawn lately belongs to a dialog that closed, and wiped it.
        if (field.frame < frame - 2 || !field.buffer) continue;
        if (context->ActiveId == field.id) ImGui::ClearActiveID();
        sodium_memzero(field.buffer, field.size);
        if (context->InputTextState.ID == field.id) wipeEditState(context->InputTextState);
    }
    if (isSecret(context->InputTextState) && !beingEdited(*context)) wipeEditState(context->InputTextState);
    wipeBeyondTexts(*context);
    // Without a platform clipboard Dear ImGui's own store is the clipboard: what lies beyond its
    // text is what it held before.
    zeroFrom(context->ClipboardHandlerData, context->ClipboardHandlerData.Size);
}

void wipeImGuiEditCopy() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || beingEdited(*context)) return;
    wipeEditState(context->InputTextState);
}

}  // namespace zentara::ui
