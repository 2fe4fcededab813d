#pragma once

#include <secp256k1.h>

namespace sapling::transparent {

// The process-wide context for operations on secret keys (public-key derivation, signing),
// made on first use, randomised against side channels and kept for the process's life.
const secp256k1_context* signingContext();

}  // namespace sapling::transparent
