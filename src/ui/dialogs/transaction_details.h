#pragma once

#include <imgui.h>

#include <optional>
#include <string>

#include "model/wallet_rows.h"
#include "model/wallet_state.h"

namespace zentara::ui {

class DialogHost;

struct ColoredText {
    std::string text;
    ImVec4 color;
};
// The kind line ("RECEIVED", "SENT", "MINED", "IMMATURE", else the raw type in grey).
ColoredText TransactionKindText(const std::string& type);
// "Pending" for 0, the count otherwise: green from 10, yellow below (negative counts too).
ColoredText ConfirmationsText(int confirmations);
// The key of the label above the row's address: where a send went, the wallet's own address that
// a payment or a mined reward came to, else where the coins came from.
const char* AddressLabelKey(const std::string& type);
// "+%.8f ZNTA" (green) or "%.8f ZNTA" (red).
ColoredText AmountText(double amount);
// The same by the row's flow: money out in red with a minus, a send of 0 too.
ColoredText AmountText(double amount, TxFlow flow);
// "(~$%.2f USD)" of |amount| × price; nothing without a price.
std::optional<std::string> UsdText(double amount, double price);

// Everything the wallet knows about one transaction row; reads a copy, calls nothing.
class TransactionDetailsDialog {
public:
    static void show(const TransactionInfo& row);
    static bool isOpen();
    static void hide();
    static void render(DialogHost& host);
};

}  // namespace zentara::ui
