#pragma once

// Real Sapling outputs for the simulator's transactions, made with the Sapling toolkit: a
// note to a payment address, its commitment, the encrypted note and outgoing ciphertexts
// and a value commitment. Only the proof is filler (the wallet never checks it).

#include <cstdint>
#include <optional>

#include "sapling/keys/sapling_keys.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/memo.h"
#include "tools/sim/lightd/transaction.h"

namespace zentara::sim::lightd {

// Nothing when the address's diversifier has no base.
std::optional<sapling::OutputDescription> make_sapling_output(const sapling::PaymentAddress& to, std::uint64_t value,
                                                              const sapling::Memo& memo,
                                                              const std::optional<sapling::OutgoingViewingKey>& ovk);

// The simulator's own key: a well-known test key, never a secret. Its default address
// receives the filler outputs, the funding note and what wallets pay to the simulator.
const sapling::ExtendedSpendingKey& own_key();

// The simulator's own address, which receives the outputs of its filler transactions.
const sapling::PaymentAddress& filler_address();

}  // namespace zentara::sim::lightd
