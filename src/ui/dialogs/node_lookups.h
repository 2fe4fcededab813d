#pragma once

#include <string>

#include "model/wallet_state.h"
#include "services/node_lookups.h"

namespace zentara::ui {

class DialogHost;

// ---- Address validation ----

// What the light wallet says of an address, without a node: valid when the program's own address
// rules take it on the wallet's chain, the wallet's own when it is one of the wallet's addresses
// whose spending key it holds. The input is trimmed of blanks, tabs and line ends.
services::AddressVerdict LightAddressVerdict(const std::string& input, const std::string& chainName,
                                             const WalletState& wallet);

// Asks the node (the light wallet's own rules in light mode) whether an address is valid and the
// wallet's own. Only the latest request's answer is shown: Paste, a reopen or a new request make
// earlier answers stale.
class ValidateAddressDialog {
public:
    static void show();
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    static void setInput(const std::string& text);
    static void paste(const char* clipboard);
    static bool canValidate(const DialogHost& host);
    static void startValidation(DialogHost& host);
    static bool busy();
    static bool hasResult();
    static const services::AddressVerdict& result();
    static const std::string& kindText();
};

// ---- Block information ----

// "%d bytes", "%.2f KB" above 1024, "%.2f MB" above 1048576.
std::string BlockSizeText(int size);

// The header facts of one block, chosen by height; only the latest request's answer is shown.
class BlockInfoDialog {
public:
    static void show(int height);
    static bool isOpen();
    static void render(DialogHost& host);

    static void setHeight(int height, const DialogHost& host);
    static void requestBlock(DialogHost& host);
    static void navigate(int step, const DialogHost& host);
    static int height();
    static bool loading();
    static bool hasResult();
    static const std::string& error();
    static const services::BlockFacts& facts();
};

}  // namespace zentara::ui
