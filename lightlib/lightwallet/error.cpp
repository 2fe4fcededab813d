/*
 * Turns a reader's error into the wallet's own, keeping the message and matching the kind by name.
 */
#include "lightlib/lightwallet/error.h"

namespace lightwallet {

Error Error::from(const sapling::ReadError& e) {
    switch (e.kind) {
        case sapling::ReadErrorKind::UnexpectedEnd:
            return Error{ErrorKind::UnexpectedEnd, e.message};
        case sapling::ReadErrorKind::InvalidInput:
            return Error{ErrorKind::InvalidInput, e.message};
        case sapling::ReadErrorKind::InvalidData:
            return Error{ErrorKind::InvalidData, e.message};
    }
    // Reached only by a kind outside the three cases, which keeps its message.
    return Error{ErrorKind::Other, e.message};
}

}  // namespace lightwallet
