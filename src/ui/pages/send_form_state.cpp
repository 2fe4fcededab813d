/*
 * Fills, clears and restores the one send form that SharedSendForm takes from the current page
 * states. Text lives in fixed-size arrays, so outside text goes through a cutting copy, while
 * form-to-undo copies take whole arrays. ClearSendForm saves a snapshot before it empties the
 * fields, and RestoreSendFormSnapshot puts it back once.
 */
#include "ui/pages/send_form_state.h"

#include <algorithm>
#include <cstring>

#include "ui/widgets/page_states.h"
#include "address/address.h"

namespace zentara::ui {

namespace {

// Both arrays must have the same size N, so a field and its undo copy of different lengths do not
// compile. The terminator is copied with the rest.
template <std::size_t N>
void copyField(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
}

}  // namespace

// Cuts text that is too long and always terminates it. If the cut would fall between the two bytes
// of "é" (C3 A9), text[length] is A9, so length steps back to C3 and the whole character is left
// out.
void CopySendField(SendField& field, std::string_view text) {
    std::size_t length = std::min(text.size(), sizeof(SendField) - 1);
    // Never end inside a UTF-8 sequence: step back over continuation bytes.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

SendFormState& SharedSendForm() { return CurrentPageStates().get<SendFormState>(); }

void SetSendFromAddress(const std::string& address) {
    SendFormState& form = SharedSendForm();
    CopySendField(form.fromAddress, address);
    // An index chosen for the former address must not stay beside the new one.
    form.sourceIndex = -1;
    form.sourceAutoPicked = true;
    form.provisionalSource.clear();
}

bool CanTakePaymentRequest(const SendFormState& form) { return !form.confirmRequested && !form.sendInFlight; }

// Does not ask CanTakePaymentRequest itself, so that check belongs before the call. The source
// address and the fee stay as they are.
void ApplyPaymentRequest(SendFormState& form, const std::string& address, double amount, const std::string& memo) {
    CopySendField(form.toAddress, address);
    form.memoCut = CopyMemoText(form.memo, memo);
    // A negative amount or NaN fails the comparison and becomes 0.
    form.amount = amount > 0 ? amount : 0;
    form.maxSelected = false;
    form.usdMode = false;
    form.usdAmount = 0;
}

void SetSendDemoData(bool on) {
    SendFormState& form = SharedSendForm();
    if (on) {
        CopySendField(form.fromAddress, "zs1demoprimaryshieldedaddressforuisweep000000000000000000000000000");
        CopySendField(form.toAddress, "zs1demopeerreceivingaddressabcdef0000000000000000000000000000000");
        form.amount = 2.5;
        form.fee = util::kNetworkFee;
        CopyMemoText(form.memo, "thanks!");
        form.confirmRequested = true;
        return;
    }
    form.confirmRequested = false;
    form.memo[0] = '\0';
    form.memoCut = false;
    form.toAddress[0] = '\0';
    form.fromAddress[0] = '\0';
    form.amount = 0;
}

void ClearSendForm(double now) {
    SendFormState& form = SharedSendForm();
    // The snapshot has to be taken before the resets below, or it would hold empty fields. There
    // is only one: a second clear replaces it.
    copyField(form.undoFromAddress, form.fromAddress);
    copyField(form.undoToAddress, form.toAddress);
    form.undoAmount = form.amount;
    copyField(form.undoMemo, form.memo);
    form.undoFee = form.fee;
    form.undoFeeTier = form.feeTier;
    form.undoMaxSelected = form.maxSelected;
    form.undoSourceIndex = form.sourceIndex;
    // Doubles as the mark that a snapshot exists, so `now` must be above 0 for a restore to work.
    form.undoTime = now;

    form.fromAddress[0] = '\0';
    form.toAddress[0] = '\0';
    form.memo[0] = '\0';
    form.memoCut = false;
    form.amount = 0;
    form.fee = util::kNetworkFee;
    form.maxSelected = false;
    form.sourceIndex = -1;
    form.sourceAutoPicked = false;
    form.provisionalSource.clear();
    form.resultText.clear();
    form.feeTier = 1;
}

void RestoreSendFormSnapshot() {
    SendFormState& form = SharedSendForm();
    if (form.undoTime <= 0) return;
    copyField(form.fromAddress, form.undoFromAddress);
    copyField(form.toAddress, form.undoToAddress);
    form.amount = form.undoAmount;
    copyField(form.memo, form.undoMemo);
    form.memoCut = false;
    form.fee = form.undoFee;
    form.feeTier = form.undoFeeTier;
    form.maxSelected = form.undoMaxSelected;
    form.sourceIndex = form.undoSourceIndex;
    // The snapshot does not hold this flag, so it is derived: true whenever an address came back.
    form.sourceAutoPicked = form.fromAddress[0] != '\0';
    form.provisionalSource.clear();
    // Uses the snapshot up, so a second restore returns early and does not overwrite later edits.
    form.undoTime = 0;
}

// A null text gives false before the address check is reached.
bool IsShieldedAddressText(const char* text) { return text && address::isSaplingAddress(text); }

bool IsTransparentAddressText(const char* text) { return text && address::isValidTransparentAddress(text); }

}  // namespace zentara::ui
