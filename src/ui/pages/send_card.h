#pragma once

#include <vector>

#include "model/wallet_state.h"
#include "ui/pages/send_form_state.h"

// The Send page's card under the form apart from its drawing: what it says of the last send, and
// how that follows the send's row in the wallet's history once the wallet learns more of it.
namespace zentara::ui {

enum class SendCardKind {
    None,      // nothing to tell
    InFlight,  // the send is being made
    Sent,      // taken, not yet in a block
    Mined,     // in a block
    NotKnown,  // it may have reached the server: neither sent nor failed
    Expired,   // never mined and past its expiry: it took nothing
    Failed,    // refused, or refused here before it was made
};
SendCardKind SendCardKindOf(const SendFormState& form);

// Moves the card of a send that was made, or may have been, along with its row (the outgoing row
// of the card's transaction id): in a block it says mined, unmined and taken sent, past its
// expiry expired, and not known while the row says so. A card that changes starts its time anew
// at `now`, so that a success is seen for as long as any; an expired send is told until
// dismissed, as one not known is. Without the row, or for a card of no send, nothing changes.
// Returns whether the card changed.
bool FollowSendCard(SendFormState& form, const std::vector<TransactionInfo>& rows, double now);

// The card goes when dismissed, its send forgotten.
void DismissSendCard(SendFormState& form);

}  // namespace zentara::ui
