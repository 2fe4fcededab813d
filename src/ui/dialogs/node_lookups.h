#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zentara::rpc {
class RPCClient;
}

namespace zentara::ui {

class DialogHost;

// ---- Address validation ----

struct AddressVerdict {
    bool valid = false;
    bool mine = false;
    bool shielded = false;
    std::string error;
};
// Trims blanks, tabs and line ends; asks z_validateaddress for a "z" address, validateaddress
// otherwise. Runs on the calling thread (the RPC worker's).
AddressVerdict ValidateAddressOnNode(rpc::RPCClient* client, const std::string& input);

// Asks the node whether an address is valid and the wallet's own. Only the latest request's
// answer is shown: Paste, a reopen or a new request make earlier answers stale.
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
    static const AddressVerdict& result();
    static const std::string& kindText();
};

// ---- Block information ----

struct BlockFacts {
    std::string hash;
    std::int64_t time = 0;
    int confirmations = 0;
    int size = 0;
    std::string bits;
    double difficulty = 0;
    std::string previousHash;
    std::string nextHash;
    std::string merkleRoot;
    int transactions = 0;
};
struct BlockLookup {
    BlockFacts facts;
    std::string error;  // the whole message shown, "Error: ..." included; empty on success
};
// getblockhash then getblock; a non-object block or a member of the wrong type is an error too.
BlockLookup LookUpBlock(rpc::RPCClient* client, int height);
// The block's members with their defaults; throws on a member of the wrong type.
BlockFacts ReadBlockFacts(const nlohmann::json& block);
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
    static const BlockFacts& facts();
};

}  // namespace zentara::ui
