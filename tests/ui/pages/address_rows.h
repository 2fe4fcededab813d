#pragma once

#include <string>

#include "model/wallet_state.h"

namespace zentara::test {

// One address row of the wallet, its whole balance spendable.
inline AddressInfo addressRow(const std::string& address, double balance, bool shielded, bool mine = true) {
    AddressInfo row;
    row.address = address;
    row.balance = balance;
    row.spendable = balance;
    row.type = shielded ? "shielded" : "transparent";
    row.isMine = mine;
    return row;
}

}  // namespace zentara::test
