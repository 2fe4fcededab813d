#pragma once

// The prover every transaction build of this process uses, made from the Sapling parameter set
// in use (sapling::parameters::inUse()): the published files where the user has them, else the
// files this library carries, never one of each.
//
// Decoded, the parameters take some 53 MB, so they are kept only while a send is near: from
// prepare_sapling_prover() (the send form is open) to release_sapling_prover(), and for the
// builds themselves. A build with nothing prepared decodes the set for itself and lets it go
// when it ends. Published files are mapped only while they are decoded, and the carried files'
// pages are given back once decoded, so no second copy of the bytes stays resident beside the
// decoded one.

#include <memory>

#include "lightlib/lightwallet/prover/memory_prover.h"
#include "sapling/parameters/catalogue.h"

namespace lightwallet {

// The decoded set: the prepared one, or one decoded now. A decode already running (prepared,
// or another build's) is waited for, never repeated. A set that cannot be decoded throws the
// Fault it always has; a prepared decode that failed leaves nothing behind, so the build that
// asks next decodes again and meets the same Fault.
std::shared_ptr<const MemoryProver> sapling_prover();

// Keeps the set decoded from now on and starts decoding it on a worker when it is not decoded
// or decoding already; returns at once.
void prepare_sapling_prover();

// The set need not stay decoded any more: it goes now, or when the last build using it ends,
// and the allocator returns the freed pages to the system.
void release_sapling_prover();

// A build ended: unless the set is prepared, its decoded parameters go, and with them the
// build's own working memory is given back to the system.
void sapling_build_finished();

// Whether a decoded set is kept, or being decoded, for the next build.
bool sapling_prover_held();

// How the log names a set: "the published Sapling parameters in <folder>", or the carried set's
// description.
std::string describe_sapling_params(const sapling::parameters::Selection& selection);

}  // namespace lightwallet
