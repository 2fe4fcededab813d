/*
 * Gives a builder refusal its two texts, each picked by a switch over the kind; only a negative
 * change adds a value to its text.
 */
#include "sapling/transaction/builder_error.h"

namespace sapling {

std::string BuilderError::shortForm() const {
    switch (kind) {
        case Kind::AnchorMismatch: return "AnchorMismatch";
        case Kind::BindingSig: return "BindingSig";
        // The amount's own debug text goes inside the parentheses, so a change of -5000 reads
        // ChangeIsNegative(Amount(-5000)).
        case Kind::ChangeIsNegative: return "ChangeIsNegative(" + change.debugString() + ")";
        case Kind::InvalidAddress: return "InvalidAddress";
        case Kind::InvalidAmount: return "InvalidAmount";
        case Kind::InvalidWitness: return "InvalidWitness";
        case Kind::NoChangeAddress: return "NoChangeAddress";
        case Kind::SpendProof: return "SpendProof";
    }
    // Reached only when kind holds none of the enumerators; the text is then empty. With no
    // default case, a compiler can warn when a new kind lacks its text.
    return {};
}

std::string BuilderError::longForm() const {
    switch (kind) {
        case Kind::AnchorMismatch: return "Anchor mismatch (anchors for all spends must be equal)";
        case Kind::BindingSig: return "Failed to create bindingSig";
        case Kind::ChangeIsNegative: return "Change is negative (" + change.debugString() + " zatoshis)";
        case Kind::InvalidAddress: return "Invalid address";
        case Kind::InvalidAmount: return "Invalid amount";
        case Kind::InvalidWitness: return "Invalid note witness";
        case Kind::NoChangeAddress: return "No change address specified or discoverable";
        case Kind::SpendProof: return "Failed to create Sapling spend proof";
    }
    return {};
}

}  // namespace sapling
