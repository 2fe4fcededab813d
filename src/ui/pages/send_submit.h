#pragma once

#include <string>
#include <vector>

#include "model/send_outcome.h"
#include "model/wallet_state.h"
#include "ui/pages/send_form_state.h"

// The confirmation's rules apart from its drawing: the fee tiers offered, the confirm check,
// and what a send's result does to the form.
namespace zentara::ui {

struct FeeTier {
    int tier;            // the feeTier value
    const char* label;   // text key
    double fee;          // ZNTA
};
// Low, Normal and High for a node wallet: half, once and twice the network fee. The light wallet
// pays the network fee whatever it is asked, so only that tier is offered there.
std::vector<FeeTier> OfferedFeeTiers(bool lightMode);
// Chooses a tier; with the whole balance selected the amount follows the new fee.
void ChooseFeeTier(SendFormState& form, const FeeTier& tier, double sourceBalance);
// The source's confirmed balance: the row holding `fromAddress`, else the row at `sourceIndex`.
double ConfirmSourceBalance(const std::vector<AddressInfo>& addresses, const SendFormState& form);

enum class ConfirmOutcome { Refused, NeedsUnlock, Submit };
// Refused while not connected, syncing, without an amount, or when amount and fee exceed the
// source's confirmed balance (compared in whole mottis); a locked light wallet asks to unlock.
ConfirmOutcome CheckSendConfirm(const WalletState& wallet, const SendFormState& form, double sourceBalance,
                                bool lightMode);
// What a confirmation that asked for the passphrase does in a frame: waits while the prompt is
// up, goes on with the send once the prompt has gone with the keys open, and otherwise (the
// prompt cancelled or the passphrase wrong) stays open for the user to decide.
enum class UnlockResume { Wait, Submit, Stay };
UnlockResume ResumeAfterUnlock(bool promptUp, bool locked);
// Whether a success card should say the keys were locked again: a send from an encrypted light
// wallet (the wallet seals its keys at the save that follows every send), said once a run.
bool TellsRelock(const SendFormState& form, bool ok, bool lightMode, bool encrypted);
// The local refusal: the form keeps its values and shows why.
void RefuseSend(SendFormState& form, double now);
// The submission: in flight from `now`; returns the memo to send (none for a transparent
// recipient).
std::string BeginSend(SendFormState& form, double now);
// A send's result. A success keeps the source and the fee tier and empties the rest of the form;
// so does a send whose status is not known, which one more click could pay twice.
void ApplySendResult(SendFormState& form, const SendOutcome& outcome, double now);
// A refusal shown that no longer holds (the wallet has begun to rescan since): it goes, the form
// stays as it is; a send in flight or a success shown is left alone.
void ForgetSendRefusal(SendFormState& form);
// Review opens the confirmation afresh: the failure of an earlier try goes, as a refusal that no
// longer holds does, so the dialog shows only what this try meets.
void OpenSendConfirm(SendFormState& form);
// A transaction id as the success card shows it: whole up to `threshold` characters, else its
// first and last `keep` characters around "...".
std::string ShortTxid(const std::string& txid, int threshold, int keep);

}  // namespace zentara::ui
