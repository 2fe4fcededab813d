#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets/memo_text.h"
#include "util/format/amount_text.h"

namespace zentara::ui {

// A text field of the send form: NUL-terminated UTF-8, at most 511 bytes.
using SendField = char[512];

// Puts `text` into a field, cut to 511 bytes at a character boundary.
void CopySendField(SendField& field, std::string_view text);

// The send page's form for the life of its window (PageStates); it survives page switches.
struct SendFormState {
    SendField fromAddress = {};
    SendField toAddress = {};
    double amount = 0;
    double fee = util::kNetworkFee;
    MemoText memo = {};
    bool memoCut = false;  // the last text typed, pasted or brought into the memo was cut to fit
    int sourceIndex = -1;
    int feeTier = 1;  // 0 low, 1 normal, 2 high
    bool maxSelected = false;
    bool usdMode = false;
    double usdAmount = 0;
    bool sourceAutoPicked = false;  // a source was chosen once; the page's default pick leaves it alone
    // The source the page chose while nothing was confirmed; a confirmed one replaces it unless the
    // user has picked another meanwhile.
    std::string provisionalSource;
    bool confirmRequested = false;
    bool awaitingUnlock = false;  // Confirm & Send asked for the passphrase; the send goes on once it opens the keys
    bool relockNote = false;      // the success card says the keys were locked again after the send
    bool relockNoteTold = false;  // said once a run
    std::string sourcePreview;
    // Asked of the host once each time the confirmation opens; empty = nothing to warn of.
    bool confirmWarningAsked = false;
    std::string confirmWarning;

    bool sendInFlight = false;
    double sendStartTime = 0;
    double resultTime = 0;
    std::string resultText;
    std::string lastTxid;
    bool lastSendOk = false;
    // The last send may have reached the server: neither sent nor failed, and told until dismissed.
    bool lastSendUnknown = false;
    // The toast that told the last send as not known: taken off the screen once the card learns
    // the send's fate.
    std::string unknownToast;
    // The last send, made, is in a block (with lastSendOk), or expired unmined: told until dismissed.
    bool lastSendMined = false;
    bool lastSendExpired = false;

    // The form as it was before a clear or a replacement; undoTime 0 = none.
    SendField undoFromAddress = {};
    SendField undoToAddress = {};
    double undoAmount = 0;
    MemoText undoMemo = {};
    double undoFee = util::kNetworkFee;
    int undoFeeTier = 1;
    bool undoMaxSelected = false;
    int undoSourceIndex = -1;
    double undoTime = 0;
};
SendFormState& SharedSendForm();

// The address list's "send from this address": the source field (cut to 511 bytes), no source
// row, and the pick counts as made so the page's default pick does not replace it.
void SetSendFromAddress(const std::string& address);
// The screenshot sweep's demo form; off empties it but keeps the fee and the source row.
void SetSendDemoData(bool on);
// A payment link's request never changes a send under review: while the confirmation is open
// or a send is being submitted it waits.
bool CanTakePaymentRequest(const SendFormState& form);
// Recipient, amount and memo (as much as a memo holds) from the request; the source stays.
void ApplyPaymentRequest(SendFormState& form, const std::string& address, double amount, const std::string& memo);
// Takes the undo snapshot at `now` (Dear ImGui time), then empties the form.
void ClearSendForm(double now);
// Puts the snapshot back, fee tier included, and drops it.
void RestoreSendFormSnapshot();

bool IsShieldedAddressText(const char* text);
bool IsTransparentAddressText(const char* text);

}  // namespace zentara::ui
