/*
 * Keeps the short and long help wording in one constant table and finds a row by its command name.
 * The table and the characters its views point at are static, so a result stays valid for the
 * whole run, and nothing is allocated or written: several threads may look up texts at once. A
 * name without a row is an ordinary outcome, answered with empty views instead of an error.
 */
#include "lightlib/commands/help_texts.h"

#include <utility>

namespace commands {
namespace {

// Each row reads name, short text, long text, and the braces fill HelpText in member order, so the
// literal before the inner comma becomes short_help. Adjacent literals are joined with nothing
// between them: each line break has to be written as \n, and a lost inner comma would still
// compile, gluing both texts into short_help and leaving long_help empty. For "sync" the long text
// is three lines, "Sync the light client with the server", "Usage:" and "sync", each ended by \n.
// Some other rows end without one; the text is handed out as it stands.
const std::pair<std::string_view, HelpText> kTexts[] = {
    {"sync",
     {"Download CompactBlocks and sync to the server",
      "Sync the light client with the server\n"
      "Usage:\n"
      "sync\n"}},
    {"syncstatus",
     {"Get the sync status of the wallet",
      "Get the sync status of the wallet\n"
      "Usage:\n"
      "syncstatus\n"}},
    {"encryptionstatus",
     {"Check if the wallet is encrypted and if it is locked",
      "Check if the wallet is encrypted and if it is locked\n"
      "Usage:\n"
      "encryptionstatus\n"}},
    {"rescan",
     {"Rescan the wallet, downloading and scanning all blocks and transactions",
      "Rescan the wallet, rescanning all blocks for new transactions\n"
      "Usage:\n"
      "rescan [height]\n"
      "\n"
      "This command will download all blocks since the intial block again from the light client server\n"
      "and attempt to scan each block for transactions belonging to the wallet.\n"
      "With a height the scan starts there instead. At or below the Sapling activation height (0 will do)\n"
      "it takes no tree state from the server and builds the note commitment tree from the blocks themselves."}},
    {"clear",
     {"Clear the wallet state, rolling back the wallet to an empty state.",
      "Clear the wallet state, rolling back the wallet to an empty state.\n"
      "Usage:\n"
      "clear\n"
      "\n"
      "This command will clear all notes, utxos and transactions from the wallet, setting up the wallet to be synced from scratch."}},
    {"help",
     {"Lists all available commands",
      "List all available commands\n"
      "Usage:\n"
      "help [command_name]\n"
      "\n"
      "If no \"command_name\" is specified, a list of all available commands is returned\n"
      "Example:\n"
      "help send"}},
    {"balance",
     {"Show the current PELLIN balance in the wallet",
      "Show the current PELLIN balance in the wallet\n"
      "Usage:\n"
      "balance\n"
      "\n"
      "Transparent and Shielded balances, along with the addresses they belong to are displayed"}},
    {"addresses",
     {"List all addresses in the wallet",
      "List current addresses in the wallet\n"
      "Usage:\n"
      "address\n"}},
    {"height",
     {"Get the latest block height that the wallet is at",
      "Get the latest block height that the wallet is at.\n"
      "Usage:\n"
      "height\n"
      "\n"
      "Pass 'true' (default) to sync to the server to get the latest block height. Pass 'false' to get the latest height in the wallet without checking with the server."}},
    {"import",
     {"Import spending or viewing keys into the wallet",
      "Import an external spending or viewing key into the wallet\n"
      "Usage:\n"
      "import <spending_key | viewing_key> <birthday> [norescan]\n"
      "\n"
      "Birthday is the earliest block number that has transactions belonging to the imported key. Rescanning will start from this block. If not sure, you can specify '0', which will start rescanning from the first sapling block.\n"
      "Note that you can import only the full spending (private) key or the full viewing key."}},
    {"timport",
     {"Import wif to the wallet",
      "Import an external WIF\n"
      "Usage:\n"
      "timport wif (Begins with U, 5, K or L\n"}},
    {"export",
     {"Export private key for wallet addresses",
      "Export private key for an individual wallet addresses.\n"
      "Note: To backup the whole wallet, use the 'seed' command insted\n"
      "Usage:\n"
      "export [t-address or z-address]\n"
      "\n"
      "If no address is passed, private key for all addresses in the wallet are exported.\n"
      "Example:\n"
      "export ztestsapling1x65nq4dgp0qfywgxcwk9n0fvm4fysmapgr2q00p85ju252h6l7mmxu2jg9cqqhtvzd69jwhgv8d"}},
    {"info",
     {"Get the lightwalletd server's info",
      "Get info about the lightwalletd we're connected to\n"
      "Usage:\n"
      "info\n"}},
    {"saplingtree",
     {"Dump the latest Sapling commitment tree (debug)",
      "DEBUG: dump the wallet's latest Sapling commitment tree (height, hash, tree hex)\n"
      "Usage:\n"
      "saplingtree\n"}},
    {"coinsupply",
     {"Get the Coinsupply info",
      "Get info about the actual Coinsupply of Pellin\n"
      "Usage:\n"
      "coinsupply\n"}},
    {"send",
     {"Send PELLIN to the given address",
      "Send PELLIN to a given address(es)\n"
      "Usage:\n"
      "send <address> <amount in mottis> \"optional_memo\"\n"
      "OR\n"
      "send '[{'address': <address>, 'amount': <amount in mottis>, 'memo': <optional memo>, 'from': <optional address>}, ...]'\n"
      "\n"
      "NOTE: The fee required to send this transaction (currently PELLIN 0.0001) is additionally deducted from your balance.\n"
      "'from' names one of this wallet's addresses: the send then spends only that address's notes (a shielded\n"
      "address) or coins (a transparent one), and its change goes back to it. Without 'from' the send spends\n"
      "from the whole wallet. Entries that name 'from' must name the same address.\n"
      "Example:\n"
      "send ztestsapling1x65nq4dgp0qfywgxcwk9n0fvm4fysmapgr2q00p85ju252h6l7mmxu2jg9cqqhtvzd69jwhgv8d 200000 \"Hello from the command line\""}},
    {"shield",
     {"Shield your transparent PELLIN into a sapling address",
      "Shield all your transparent funds\n"
      "Usage:\n"
      "shield [optional address]\n"
      "\n"
      "NOTE: The fee required to send this transaction (currently PELLIN 0.0001) is additionally deducted from your balance.\n"
      "Example:\n"
      "shield"}},
    {"save",
     {"Save wallet file to disk",
      "Save the wallet to disk\n"
      "Usage:\n"
      "save\n"
      "\n"
      "The wallet is saved to disk. The wallet is periodically saved to disk (and also saved upon exit)\n"
      "but you can use this command to explicitly save it to disk"}},
    {"quit",
     {"Quit the lightwallet, saving state to disk",
      "Save the wallet to disk and quit\n"
      "Usage:\n"
      "quit\n"}},
    {"list",
     {"List all transactions in the wallet",
      "List all incoming and outgoing transactions from this wallet\n"
      "Usage:\n"
      "list\n"}},
    {"notes",
     {"List all sapling notes and utxos in the wallet",
      "Show all sapling notes and utxos in this wallet\n"
      "Usage:\n"
      "notes [all]\n"
      "\n"
      "If you supply the \"all\" parameter, all previously spent sapling notes and spent utxos are also included"}},
    {"new",
     {"Create a new address in this wallet",
      "Create a new address in this wallet\n"
      "Usage:\n"
      "new [z | r]\n"
      "\n"
      "Example:\n"
      "To create a new zs address:\n"
      "new zs"}},
    {"vossel",
     {"Create a vossel Address",
      "New Vossel Address\n"
      "Usage:\n"
      "vossel [zs]\n"
      "\n"
      "Example:\n"
      "To create a new zgrain:\n"
      "vossel zs"}},
    {"seed",
     {"Display the seed phrase",
      "Show the wallet's seed phrase\n"
      "Usage:\n"
      "seed [passphrase]\n"
      "\n"
      "An encrypted wallet shows it while unlocked, or, given its passphrase, also while locked.\n"
      "\n"
      "Your wallet is entirely recoverable from the seed phrase. Please save it carefully and don't share it with anyone"}},
    {"encrypt",
     {"Encrypt the wallet with a password",
      "Encrypt the wallet with a password\n"
      "Note 1: This will encrypt the seed and the sapling and transparent private keys.\n"
      "        Use 'unlock' to temporarily unlock the wallet for spending or 'decrypt' \n"
      "        to permanatly remove the encryption\n"
      "Note 2: If you forget the password, the only way to recover the wallet is to restore\n"
      "        from the seed phrase.\n"
      "Usage:\n"
      "encrypt password\n"
      "\n"
      "Example:\n"
      "encrypt your_secret_phrase"}},
    {"decrypt",
     {"Completely remove wallet encryption",
      "Completely remove wallet encryption, storing the wallet in plaintext on disk\n"
      "Note 1: This will decrypt the seed and the sapling and transparent private keys and store them on disk.\n"
      "        Use 'unlock' to temporarily unlock the wallet for spending\n"
      "Note 2: If you've forgotten the password, the only way to recover the wallet is to restore\n"
      "        from the seed phrase.\n"
      "Usage:\n"
      "decrypt password\n"
      "\n"
      "Example:\n"
      "decrypt your_secret_phrase"}},
    {"unlock",
     {"Unlock wallet encryption for spending",
      "Unlock the wallet's encryption in memory, allowing spending from this wallet.\n"
      "Note 1: This will decrypt spending keys in memory only. The wallet remains encrypted on disk\n"
      "        Use 'decrypt' to remove the encryption permanatly.\n"
      "Note 2: If you've forgotten the password, the only way to recover the wallet is to restore\n"
      "        from the seed phrase.\n"
      "Usage:\n"
      "unlock password\n"
      "\n"
      "Example:\n"
      "unlock your_secret_phrase"}},
    {"lock",
     {"Lock a wallet that's been temporarily unlocked",
      "Lock a wallet that's been temporarily unlocked. You should already have encryption enabled.\n"
      "Note 1: This will remove all spending keys from memory. The wallet remains encrypted on disk\n"
      "Note 2: If you've forgotten the password, the only way to recover the wallet is to restore\n"
      "        from the seed phrase.\n"
      "Usage:\n"
      "lock\n"
      "\n"
      "Example:"}},
};

}  // namespace

// Walks the rows from the top and returns the first match, copying two views (pointer and length)
// but not the characters. For "balance" it passes sync, syncstatus, encryptionstatus, rescan,
// clear and help before the seventh row matches. command_name is needed only during the call, so a
// temporary string may be passed; the result refers to the table alone. Since the table is built
// from constant expressions and needs no destruction, calls from the constructors or destructors
// of other static objects work too.
HelpText help_text(std::string_view command_name) {
    // A plain scan needs no sorted rows, so a row may be added anywhere and the array size follows
    // by itself. Two rows with the same name would not clash at build time: the upper one answers
    // and the lower is never reached. Adding a row here does not make a command runnable:
    // dispatch_command looks in command_map(), and the texts are tied to a command by nothing but
    // an equal name.
    for (const auto& [name, text] : kTexts) {
        // The comparison takes length and bytes together, so "sync" does not match the
        // "syncstatus" row and "syncstat" matches nothing. Case and blanks count as well: "SYNC"
        // or "sync " finds no row. dispatch_command lowers its own copy of a name, but nothing
        // here does, so a caller holding typed text has to bring it to the table's spelling first.
        if (name == command_name) return text;
    }
    // Value initialization gives two views with a null data pointer and length 0. Appending them
    // to a string adds nothing, but their data() must not go to a function that expects a C
    // string. As each row above has both texts filled in, an empty short_help tells a caller that
    // the name has no row.
    return {};
}

}  // namespace commands
