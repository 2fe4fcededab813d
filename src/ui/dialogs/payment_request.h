#pragma once

#include <string>

namespace zentara::ui {

class DialogHost;

// The address shortened for a list: its first `front` characters, "...", its last `back`
// characters when longer than `threshold`; else whole.
std::string ShortenAddress(const std::string& address, int threshold, int front, int back);

// Asks to be paid: one of the wallet's own addresses, an optional amount, label and (shielded
// only) memo, shown as a payment URI and as its QR code.
class RequestPaymentDialog {
public:
    static void show(const std::string& address);
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    // The form's fields, as the user sets them (tests drive the dialog through these).
    static void chooseAddress(const std::string& address);
    static void setAmount(double amount);
    static void setLabel(const std::string& label);
    static void setMemo(const std::string& memo);
    static const std::string& uri();
    static bool hasTexture();
};

}  // namespace zentara::ui
