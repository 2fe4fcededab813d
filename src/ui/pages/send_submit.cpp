/*
 * Carries a send from the filled form to its result, with SendFormState as the record the steps
 * share. The source balance limits both the maximum amount and the confirm check; BeginSend then
 * marks the form in flight and hands back the memo, and ApplySendResult ends that flight. The
 * result flags and text left in the form are what ForgetSendRefusal reads to tell a refusal from a
 * success, so a step that sets one has to keep the others in line.
 */
#include "ui/pages/send_submit.h"

#include <algorithm>
#include <cmath>

#include "address/address.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/send_amounts.h"
#include "util/format/amount_text.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The order matters: OfferedFeeTiers picks the light wallet's tier by its position, index 1.
constexpr FeeTier kTiers[] = {{0, "send_fee_low", util::kNetworkFee / 2},
                              {1, "send_fee_normal", util::kNetworkFee},
                              {2, "send_fee_high", 2 * util::kNetworkFee}};

}  // namespace

std::vector<FeeTier> OfferedFeeTiers(bool lightMode) {
    if (lightMode) return {kTiers[1]};
    return {std::begin(kTiers), std::end(kTiers)};
}

void ChooseFeeTier(SendFormState& form, const FeeTier& tier, double sourceBalance) {
    const double before = form.fee;
    form.feeTier = tier.tier;
    form.fee = tier.fee;
    // Picking the tier already in force leaves the fee equal, so the amount is not worked out
    // again.
    if (form.maxSelected && form.fee != before) form.amount = SendableMaximum(sourceBalance, form.fee);
}

double ConfirmSourceBalance(const std::vector<AddressInfo>& addresses, const SendFormState& form) {
    // The address wins over the index, so a list that has changed its order still gives the chosen
    // address's balance.
    for (const AddressInfo& row : addresses) {
        if (row.address == form.fromAddress) return row.spendable;
    }
    if (form.sourceIndex >= 0 && form.sourceIndex < static_cast<int>(addresses.size())) {
        return addresses[static_cast<std::size_t>(form.sourceIndex)].spendable;
    }
    return 0;
}

ConfirmOutcome CheckSendConfirm(const WalletState& wallet, const SendFormState& form, double sourceBalance,
                                bool lightMode) {
    // The amount is tested after conversion, so one that comes to zero mottis is refused even if
    // the double is above zero.
    if (!wallet.connected || wallet.syncing || util::coinsToMottis(form.amount) <= 0 ||
        !AmountAndFeeFit(form.amount, form.fee, sourceBalance)) {
        return ConfirmOutcome::Refused;
    }
    // Asked last, so nobody types a passphrase for a send that would be refused anyway.
    if (lightMode && wallet.encrypted && wallet.locked) return ConfirmOutcome::NeedsUnlock;
    return ConfirmOutcome::Submit;
}

void RefuseSend(SendFormState& form, double now) {
    form.resultText = tr("send_cannot_send_now");
    form.lastSendOk = false;
    form.lastSendUnknown = false;
    form.lastSendMined = false;
    form.lastSendExpired = false;
    form.resultTime = now;
}

std::string BeginSend(SendFormState& form, double now) {
    form.sendInFlight = true;
    form.lastSendUnknown = false;
    form.lastSendMined = false;
    form.lastSendExpired = false;
    form.sendStartTime = now;
    form.resultText = std::string(tr("sending")) + "...";
    form.confirmRequested = false;
    return address::isSaplingAddress(form.toAddress) ? std::string(form.memo) : std::string();
}

void ApplySendResult(SendFormState& form, const SendOutcome& outcome, double now) {
    form.sendInFlight = false;
    form.resultTime = now;
    form.lastSendOk = outcome.sent();
    form.lastSendUnknown = outcome.fate == SendFate::Unknown;
    form.unknownToast.clear();
    form.lastSendMined = false;
    form.lastSendExpired = false;
    // A failed send leaves recipient, memo and amount in place for another try; the other fates
    // fall through and empty them.
    if (outcome.fate == SendFate::Failed) {
        form.resultText = formatText(tr("send_error_prefix"), outcome.text);
        form.lastTxid.clear();
        return;
    }
    form.resultText = outcome.sent() ? std::string(tr("send_tx_sent")) : outcome.text;
    form.lastTxid = outcome.txid;
    form.toAddress[0] = '\0';
    form.memo[0] = '\0';
    form.memoCut = false;
    form.amount = 0;
    form.maxSelected = false;
}

void ForgetSendRefusal(SendFormState& form) {
    // With these flags clear, a remaining text comes from RefuseSend or from a failed send.
    if (form.sendInFlight || form.lastSendOk || form.lastSendUnknown || form.lastSendExpired || form.resultText.empty()) {
        return;
    }
    form.resultText.clear();
    form.resultTime = 0;
}

void OpenSendConfirm(SendFormState& form) {
    ForgetSendRefusal(form);
    form.confirmRequested = true;
}

std::string ShortTxid(const std::string& txid, int threshold, int keep) {
    if (static_cast<int>(txid.size()) <= threshold) return txid;
    // A negative `keep` counts as 0. With threshold 20 and keep 8, a 64-character id shows its
    // first 8 and last 8.
    const auto n = static_cast<std::size_t>(std::max(keep, 0));
    return util::joinEnds(txid, n, n);
}

UnlockResume ResumeAfterUnlock(bool promptUp, bool locked) {
    // While the prompt is up the lock state says nothing yet, so it is not looked at.
    if (promptUp) return UnlockResume::Wait;
    return locked ? UnlockResume::Stay : UnlockResume::Submit;
}

bool TellsRelock(const SendFormState& form, bool ok, bool lightMode, bool encrypted) {
    return ok && lightMode && encrypted && !form.relockNoteTold;
}

}  // namespace zentara::ui
