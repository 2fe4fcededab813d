#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/format/amount_text.h"

namespace zentara::ui {

class DialogHost;

// The two rows the balance page dropped one onto the other.
struct TransferEndpoints {
    std::string fromAddress;
    std::string toAddress;
    double fromBalance = 0;  // spendable (confirmed), ZNTA
    double toBalance = 0;
    bool fromShielded = false;
    bool toShielded = false;
};

// The sums of the form, all in mottis so the amount Max fills in is always accepted.
struct TransferSums {
    int64_t source = 0;
    int64_t destination = 0;
    int64_t fee = util::kNetworkFeeMottis;
};

// "%.8f" of a motti count, exactly ("1.49990000").
std::string FormatMottis(int64_t mottis);
// A typed amount by the program's one amount rule ("1.5", "1,5", ".25", "2."); nothing for
// anything else, more than eight decimals included.
std::optional<int64_t> ParseAmountMottis(std::string_view text);
// What Max writes: the source less the fee, never below 0.
std::string MaxTransferText(const TransferSums& sums);

struct TransferPreview {
    bool valid = false;         // amount > 0 and source >= fee + amount
    int64_t senderAfter = 0;    // the source itself when not valid
    int64_t recipientAfter = 0;
    bool fullBalance = false;   // valid and nothing left at the source
    bool insufficient = false;  // an amount was typed that the source cannot pay with the fee
};
TransferPreview PreviewTransfer(const TransferSums& sums, std::string_view amountText);
// The preview's lines: "Sender: 1.50000000 → 0.00000000 ZNTA" and the recipient's.
std::string SenderPreviewLine(const TransferSums& sums, const TransferPreview& preview);
std::string RecipientPreviewLine(const TransferSums& sums, const TransferPreview& preview);

enum class TransferNotice { None, Deshielding, Shielding };
TransferNotice TransferNoticeFor(bool fromShielded, bool toShielded);

// An operation id longer than 40 characters as its first 20, "..." and its last 10.
std::string ShortOperationId(const std::string& id);

// Moves funds between two of the wallet's own addresses through the App's send.
class AddressTransferDialog {
public:
    static void show(DialogHost& host, const TransferEndpoints& endpoints);
    static void hide();
    static bool isOpen();
    static void render();
    static void renderAddressCard(const std::string& address, double balance, bool shielded, float dp);
    static void renderResult();

    // The form's actions, as the buttons do them.
    static void setAmountText(std::string_view text);
    static std::string amountText();
    static void pressMax();
    static void confirm();

    static bool sending();
    static const std::string& resultText();
    static bool succeeded();
};

}  // namespace zentara::ui
