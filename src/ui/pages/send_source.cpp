/*
 * Chooses the address a send leaves from, works out what it can spend and puts into words what
 * holds the send back. The chosen source lives in the form as an address string, and the balance
 * helpers look its row up again in the wallet's list on each call. Spendable and confirming
 * amounts then feed the amount texts, which in turn supply one of the reasons for blocking review.
 * Apart from the default pick, which writes to the form, these functions only read their arguments
 * and return new values.
 */
#include "ui/pages/send_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/send_amounts.h"
#include "util/format/amount_text.h"

namespace zentara::ui {

std::string FormatSourceBalance(double balance, double confirmedBalance) {
    char text[128];
    // The text shows eight decimals, so 1e-9 lies below the smallest visible difference and
    // rounding noise in the doubles doesn't bring up the note. Balances of 1.5 and 1.0 show both
    // figures; 1.5 and 1.5 show one.
    if (balance - confirmedBalance > 1e-9) {
        std::snprintf(text, sizeof text, "%.8f %s  (%.8f %s)", balance, "ZNTA", confirmedBalance,
                      tr("send_available_note"));
    } else {
        std::snprintf(text, sizeof text, "%.8f %s", balance, "ZNTA");
    }
    return text;
}

int DefaultSendSource(const std::vector<AddressInfo>& addresses) {
    int best = -1;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const AddressInfo& row = addresses[i];
        if (!row.isMine || row.spendable <= 0) continue;
        // The strict comparison keeps the earlier row on a tie: spendable amounts 0, 3, 5, 5 give
        // index 2.
        if (best < 0 || row.spendable > addresses[static_cast<std::size_t>(best)].spendable) best = static_cast<int>(i);
    }
    return best;
}

void PickDefaultSendSource(SendFormState& form, const WalletState& wallet) {
    if (!wallet.connected || wallet.addresses.empty()) return;
    // The send spends exactly the source it names, so a form without one (emptied, or naming an
    // address of a wallet open before) would hold back a send the wallet can make: it takes the
    // default again.
    if (form.sourceAutoPicked && SendSourceRow(wallet.addresses, form.fromAddress) < 0) {
        form.sourceAutoPicked = false;
        form.fromAddress[0] = '\0';
        form.provisionalSource.clear();
    }
    if (form.sourceAutoPicked) return;
    // A source picked by hand in the meantime stays.
    if (form.fromAddress[0] && form.provisionalSource != form.fromAddress) {
        form.sourceAutoPicked = true;
        return;
    }
    // Index and address are written together so that both name the same row.
    const auto choose = [&](std::size_t row) {
        form.sourceIndex = static_cast<int>(row);
        CopySendField(form.fromAddress, wallet.addresses[row].address);
    };
    const int pick = DefaultSendSource(wallet.addresses);
    if (pick >= 0) {
        choose(static_cast<std::size_t>(pick));
        form.sourceAutoPicked = true;
        form.provisionalSource.clear();
        return;
    }
    // Nothing confirmed yet: the address whose funds are confirming is shown as the source, so
    // the page says what waits there; the pick is made again once something confirms.
    const std::vector<std::size_t> funded = SendSourceRows(wallet.addresses);
    if (funded.empty()) return;
    choose(funded.front());
    // sourceAutoPicked stays false here, which lets the next call get past the early return and
    // look for spendable funds again.
    form.provisionalSource = form.fromAddress;
}

// The result holds indices into the given vector, so they are valid only while its order and size
// stay the same. Equal balances keep the wallet's order through the stable sort.
std::vector<std::size_t> SendSourceRows(const std::vector<AddressInfo>& addresses) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i].isMine && addresses[i].balance > 0) rows.push_back(i);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return addresses[a].balance > addresses[b].balance; });
    return rows;
}

// The match is on the whole address and doesn't check isMine, so a view-only row can be returned
// too.
int SendSourceRow(const std::vector<AddressInfo>& addresses, const char* fromAddress) {
    if (!fromAddress || !*fromAddress) return -1;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i].address == fromAddress) return static_cast<int>(i);
    }
    return -1;
}

double SendAvailableBalance(const std::vector<AddressInfo>& addresses, const char* fromAddress) {
    const int row = SendSourceRow(addresses, fromAddress);
    return row < 0 ? 0.0 : addresses[static_cast<std::size_t>(row)].spendable;
}

double SendConfirmingBalance(const std::vector<AddressInfo>& addresses, const char* fromAddress) {
    const auto confirming = [](const AddressInfo& info) {
        // Both balances become whole mottis before the subtraction, so the sum below adds integers
        // and gathers no floating-point error. A spendable amount above the balance counts as 0,
        // not as a negative share.
        return std::max<int64_t>(util::coinsToMottis(info.balance) - util::coinsToMottis(info.spendable), 0);
    };
    const int row = SendSourceRow(addresses, fromAddress);
    if (row >= 0) return util::mottisToCoins(confirming(addresses[static_cast<std::size_t>(row)]));
    // An address that is named but not in the list yields 0; the wallet-wide total is only for an
    // empty source.
    if (fromAddress && *fromAddress) return 0.0;
    // No source yet (nothing confirmed to pick): what the wallet's own addresses are waiting for.
    int64_t total = 0;
    for (const AddressInfo& info : addresses) {
        if (info.isMine) total += confirming(info);
    }
    return util::mottisToCoins(total);
}

std::string SendAvailableLine(double available, double confirming) {
    std::string line = formatText(tr("send_available_line"), util::formatMottis(util::coinsToMottis(available)).c_str());
    if (confirming > 0) {
        line += "  ";
        line += formatText(tr("send_confirming_note"), util::formatMottis(util::coinsToMottis(confirming)).c_str());
    }
    return line;
}

std::string SendAmountRefusal(double amount, double fee, double available, double confirming) {
    switch (FitAmount(amount, fee, available, confirming)) {
        case AmountFit::Fits: return {};
        case AmountFit::AwaitsConfirmations:
            return formatText(tr("send_exceeds_spendable"), util::formatMottis(util::coinsToMottis(available)).c_str(),
                              util::formatMottis(util::coinsToMottis(confirming)).c_str());
        // Leaves the switch for the general refusal after it.
        case AmountFit::ExceedsBalance: break;
    }
    return tr("send_tooltip_exceeds_balance");
}

std::string SendAmountFitText(double amount, double fee, double available, double confirming) {
    if (amount <= 0) return {};
    // With 10 available, 2 confirming and a fee of 0.1, an amount of 15 exceeds even the full
    // balance and gets the sendable maximum. An amount of 11 fits once the 2 confirm, so it goes
    // on to the refusal that names both figures. With nothing available a maximum would say
    // little, so that case goes on as well.
    if (FitAmount(amount, fee, available, confirming) == AmountFit::ExceedsBalance && available > 0) {
        return formatText(tr("send_exceeds_available"), SendableMaximum(available, fee));
    }
    return SendAmountRefusal(amount, fee, available, confirming);
}

std::string SendReviewBlocker(const WalletState& state, const SendFormState& form, bool recipientValid,
                              double available, double confirming, bool spendable) {
    const auto says = [](const char* key) { return std::string(tr(key)); };
    if (!state.connected) return says("lite_no_wallet_short");
    if (state.syncing) return says("send_tooltip_syncing");
    if (!form.fromAddress[0]) return says("send_tooltip_select_source");
    if (!recipientValid) return says("send_tooltip_invalid_address");
    if (form.amount <= 0) return says("send_tooltip_enter_amount");
    // The amount must already be known to be above 0 here, because the fit text is also empty for
    // zero or less and would pass as fitting.
    if (std::string refusal = SendAmountFitText(form.amount, form.fee, available, confirming); !refusal.empty()) {
        return refusal;
    }
    if (!spendable) return says("send_tooltip_view_only");
    if (form.sendInFlight) return says("send_tooltip_in_progress");
    return {};
}

// Matching is a case-sensitive substring search, anywhere in the address. Repeats don't use up the
// limit: matching sends to A, A, B, C with a limit of 2 give A and B.
std::vector<std::string> SendAddressSuggestions(const std::vector<TransactionInfo>& transactions, const std::string& typed,
                                                std::size_t limit) {
    std::vector<std::string> found;
    if (typed.size() < 2) return found;
    for (const TransactionInfo& tx : transactions) {
        if (found.size() >= limit) break;
        if (!isSendTx(tx.type) || tx.address.empty() || tx.address.find(typed) == std::string::npos) continue;
        if (std::find(found.begin(), found.end(), tx.address) == found.end()) found.push_back(tx.address);
    }
    return found;
}

}  // namespace zentara::ui
