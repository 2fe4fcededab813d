#pragma once

// The prover every transaction build of this process uses, made from the Sapling parameter set
// in use (sapling::parameters::inUse()): the published files where the user has them, else the
// files this library carries, never one of each. The set is decoded once, at the first build
// that needs it, and kept decoded; published files are mapped only while they are decoded, so
// no second copy of their 48 MB stays behind.

#include <memory>

#include "lightlib/lightwallet/prover/memory_prover.h"
#include "sapling/parameters/catalogue.h"

namespace lightwallet {

std::shared_ptr<const MemoryProver> sapling_prover();

// How the log names a set: "the published Sapling parameters in <folder>", or the carried set's
// description.
std::string describe_sapling_params(const sapling::parameters::Selection& selection);

}  // namespace lightwallet
