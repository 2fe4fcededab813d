/*
 * Holds the command tables of both console modes, and the functions that search them, parse their
 * parameter hints and build a command line from user input. Each table is a static array that
 * category() wraps with its length, and the two reference functions return the wrapped tables as
 * one list per mode. A search yields index pairs into such a list. For a chosen row,
 * ParseConsoleParams turns the hint into parameters, and BuildConsoleCommandLine joins them with
 * the typed inputs. Quotes and brackets in a hint are therefore syntax: changing them in a table
 * changes the line that is built.
 */
#include "ui/pages/console_reference.h"

#include <cstring>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "i18n/i18n.h"
#include "util/ascii.h"

namespace zentara::ui {

namespace {

// Row order matters: an empty search returns the rows in table order, and rows of equal score keep
// it. The rows name no translation key, so ConsoleCommandDescription falls back to their English
// description. The hint of help reads as an optional string: left empty it builds plain help, and
// with getinfo typed in it builds help "getinfo".
constexpr ConsoleCommandInfo kControl[] = {
    {"help", "List all commands, or get help for a specified command", "[\"command\"]",
     "Lists every RPC command. Pass a command name to see the node's detailed help for just that one.",
     "help \"getinfo\"", "commands list documentation what available", false},
    {"getinfo", "Get general information about the node and wallet", "",
     "Shows the node's version, block height, connections, difficulty and wallet balance in one overview.",
     "getinfo", "status overview version height connections balance", false},
    {"stop", "Stop the daemon", "",
     "Shuts the Zentara node down cleanly. The wallet stays disconnected until the node is started again.",
     "stop", "quit shutdown exit close halt turn off", true},
};

// The hint of setban gives two required strings and then two optional bare words. Alternatives
// such as add|remove|onetry are not split up; the whole text between the quotes becomes the
// parameter's name. The keywords hold words a user may try that the name lacks, so a search for
// "firewall" finds setban with score 40.
constexpr ConsoleCommandInfo kNetwork[] = {
    {"getnetworkinfo", "Get P2P network state", "",
     "Shows the node's protocol version, network reachability, relay fee and local addresses.",
     "getnetworkinfo", "network version protocol relay reachable local", false},
    {"getpeerinfo", "List connected peers", "",
     "Lists every peer the node is connected to, with its address, version, ping time and traffic.",
     "getpeerinfo", "peers nodes connections who connected ping traffic", false},
    {"getconnectioncount", "Get the number of peer connections", "",
     "Returns how many peers the node is connected to. Zero means the node cannot sync.",
     "getconnectioncount", "peers connections count how many online", false},
    {"getnettotals", "Get network traffic totals", "",
     "Shows the bytes the node has sent and received since it started.",
     "getnettotals", "traffic bandwidth bytes sent received data usage", false},
    {"addnode", "Add, remove or try a peer once", "\"node\" \"add|remove|onetry\"",
     "Adds a peer to the node's list, removes it, or tries one connection to it. Useful when the node finds no peers.",
     "addnode \"192.168.0.6:8233\" \"onetry\"", "peer connect add node manual seed", false},
    {"setban", "Add or remove an IP/subnet from the ban list", "\"ip\" \"add|remove\" [bantime] [absolute]",
     "Bans or unbans an IP or subnet from connecting. bantime is in seconds (0 = the default 24h); absolute treats it as a Unix timestamp.",
     "setban \"192.168.0.6\" \"add\" 86400", "ban block ip peer firewall reject", true},
    {"listbanned", "List banned IPs and subnets", "",
     "Lists the addresses and subnets banned from connecting, with the time each ban ends; setban with remove will unban one.",
     "listbanned", "banned blocked peers list ip", false},
    {"clearbanned", "Clear all banned IPs", "",
     "Removes every ban so that all peers may connect again.",
     "clearbanned", "unban reset bans allow clear", true},
    {"ping", "Ping all connected peers", "",
     "Asks every peer for a ping; the measured times appear in getpeerinfo.",
     "ping", "ping latency peers test network", false},
};

// Quotes in a hint decide what JSON type the node gets. The hint "hash|height" of getblock is a
// string, so an input of 1000 goes out as "1000" and stays text, whereas the bare height of
// getblockhash goes out as 1000 and is parsed as an integer. A key of digits only, given to
// kvsearch, stays text for the same reason.
constexpr ConsoleCommandInfo kBlockchain[] = {
    {"getblockchaininfo", "Get blockchain state", "",
     "Shows the chain, the block and header heights, the best block hash, difficulty and sync progress.",
     "getblockchaininfo", "chain sync progress height headers status", false},
    {"getblockcount", "Get the current block height", "",
     "Returns the number of blocks in the longest chain the node has.",
     "getblockcount", "height block number tip synced", false},
    {"getbestblockhash", "Get the hash of the newest block", "",
     "Returns the hash of the tip of the longest chain.",
     "getbestblockhash", "tip latest block hash newest", false},
    {"getblock", "Get block data for a given hash or height", "\"hash|height\" [verbosity]",
     "Returns a block by its hash or height. verbosity 0 = raw hex, 1 = decoded header + txids, 2 = full transactions.",
     "getblock \"0000000000abc123\" 1", "block details transactions header", false},
    {"getblockhash", "Get the block hash at a height", "height",
     "Returns the hash of the block at the given height of the longest chain.",
     "getblockhash 1000", "hash height block lookup find", false},
    {"getblockheader", "Get a block header", "\"hash\" [verbose]",
     "Returns the header of a block: version, time, difficulty bits, previous block and merkle root. verbose false gives hex.",
     "getblockheader \"0000000000abc123\"", "header block time merkle previous", false},
    {"getdifficulty", "Get the proof-of-work difficulty", "",
     "Returns the current mining difficulty as a multiple of the minimum difficulty.",
     "getdifficulty", "difficulty mining hard work target", false},
    {"getrawmempool", "List transactions waiting in the mempool", "[verbose]",
     "Lists the ids of the transactions waiting to be mined. verbose true adds size, fee and time of each.",
     "getrawmempool true", "mempool pending unconfirmed waiting transactions", false},
    {"getmempoolinfo", "Get mempool size and usage", "",
     "Shows how many transactions wait in the mempool and how much memory they use.",
     "getmempoolinfo", "mempool size pending usage memory", false},
    {"gettxout", "Get an unspent transaction output", "\"txid\" n [includemempool]",
     "Returns an unspent transparent output by transaction id and output number, or nothing when it is spent.",
     "gettxout \"0000000000abc123\" 0", "utxo output unspent coin check spent", false},
    {"coinsupply", "Get the coin supply at a height", "[height]",
     "Reports the coins in existence at the given height (the tip by default), transparent and shielded.",
     "coinsupply 100000", "supply coins total emission circulating amount", false},
    {"getchaintips", "List the known chain tips", "",
     "Lists every chain tip the node knows, including forks, with their heights and status.",
     "getchaintips", "fork tips branches reorg chain", false},
    {"getchaintxstats", "Get transaction rate statistics", "[nblocks] [\"blockhash\"]",
     "Computes transaction counts and rates over a window of recent blocks.",
     "getchaintxstats 1000", "statistics rate transactions count activity", false},
    {"verifychain", "Verify the blockchain database", "[checklevel] [numblocks]",
     "Advanced command. Checks the most recent blocks of the local database for corruption; slow at high levels.",
     "verifychain 3 100", "verify check corruption database repair advanced", false},
    {"kvsearch", "Look up a key in the key-value store", "\"key\"",
     "Advanced: returns the value stored on chain under a key, with its height and expiry.",
     "kvsearch \"mykey\"", "key value store lookup search data advanced", false},
    {"kvupdate", "Store a value on chain under a key", "\"key\" \"value\" days",
     "Advanced: stores a value on chain under a key for a number of days; costs a fee.",
     "kvupdate \"mykey\" \"hello\" 2", "key value store write data advanced", false},
};

// A bare word in a hint means that the value goes in unquoted, not that it must be a number. For
// setgenerate the inputs true and 4 build setgenerate true 4, which ParseConsoleCommand reads as a
// boolean and an integer. The hint of getblocktemplate is an optional string, yet an input that
// starts with { is left unquoted too and so is parsed as a JSON object.
constexpr ConsoleCommandInfo kMining[] = {
    {"getmininginfo", "Get mining status", "",
     "Shows whether the node mines, its thread count, the network hash rate, difficulty and the block height.",
     "getmininginfo", "mining status hashrate threads generate", false},
    {"setgenerate", "Turn mining on or off", "generate [genproclimit]",
     "Starts or stops the node's built-in miner; genproclimit sets the number of threads (-1 = all cores).",
     "setgenerate true 4", "mine start stop threads cpu generate", true},
    {"getgenerate", "Check whether the node is mining", "",
     "Returns true while the built-in miner runs.",
     "getgenerate", "mining on off status generate", false},
    {"getnetworkhashps", "Get the network hash rate", "[blocks] [height]",
     "Estimates the network's hashes per second over recent blocks (120 by default).",
     "getnetworkhashps 120", "hashrate network speed mining power", false},
    {"getblocksubsidy", "Get the block reward at a height", "[height]",
     "Returns the mining reward of the block at the given height (the next block by default).",
     "getblocksubsidy 100000", "reward subsidy block mining coins", false},
    {"getblocktemplate", "Get block template for mining", "[\"jsonrequestobject\"]",
     "Advanced/developer command: returns the raw data a mining program needs to assemble and work on a candidate block. Normal users mine via a pool or the built-in miner instead.",
     "getblocktemplate {\"capabilities\":[\"coinbasetxn\",\"workid\"]}",
     "mining template block work developer pool solo advanced candidate", false},
    {"submitblock", "Submit a mined block", "\"hexdata\"",
     "Developer tool. Hands a solved block in hex to the node for checking and relaying.",
     "submitblock \"0400000000abc123\"", "submit block mined solved developer pool", false},
};

// Square brackets have two meanings in these hints. Around a single word, as in [minconf], they
// mark an optional parameter. Around text with a comma or a brace, as in z_mergetoaddress and
// z_sendmany, they are part of a JSON value that must be given. The example getbalance "" 1
// depends on the empty quoted word holding the first place, so that 1 is read as minconf and not
// as the account.
constexpr ConsoleCommandInfo kWallet[] = {
    {"getbalance", "Get the transparent balance", "[\"account\"] [minconf]",
     "Returns the balance of the wallet's transparent addresses. minconf sets the confirmations a payment needs to count.",
     "getbalance \"\" 1", "balance money funds transparent amount", false},
    {"z_gettotalbalance", "Get transparent, shielded and total balance", "[minconf]",
     "Returns the wallet's transparent, private (shielded) and total balances in ZNTA.",
     "z_gettotalbalance 1", "balance total shielded private money funds", false},
    {"z_getbalances", "Get the balance of every address", "",
     "Lists every wallet address with its balance.",
     "z_getbalances", "balances addresses each funds list", false},
    {"getnewaddress", "Create a new transparent address", "",
     "Creates a new transparent (R...) receive address in the wallet.",
     "getnewaddress", "new address receive transparent create get paid deposit", false},
    {"z_getnewaddress", "Create a new shielded address", "[\"type\"]",
     "Creates a new shielded (zs1...) receive address. The type defaults to sapling.",
     "z_getnewaddress \"sapling\"", "new address receive shielded private create", false},
    {"listaddresses", "List the transparent addresses", "",
     "Lists the wallet's transparent addresses.",
     "listaddresses", "addresses transparent list mine receive", false},
    {"z_listaddresses", "List the shielded addresses", "",
     "Lists the wallet's shielded (zs1...) addresses.",
     "z_listaddresses", "addresses shielded private list mine receive", false},
    {"sendtoaddress", "Send ZNTA to a transparent address", "\"address\" amount",
     "Sends an amount in ZNTA from the wallet's transparent funds to one address and returns the transaction id.",
     "sendtoaddress \"RyourAddr\" 1.5", "send pay transfer money transparent", true},
    {"z_sendmany", "Send to multiple z/t-addresses with shielded support",
     "\"fromaddress\" [{\"address\":\"...\",\"amount\":...}]",
     "Sends ZNTA from one address to one or more recipients, with shielded (private) support. Amounts are in ZNTA.",
     "z_sendmany \"RfromAddr\" [{\"address\":\"zs1toAddr\",\"amount\":1.0}]",
     "send pay private shielded transfer money", true},
    {"z_shieldcoinbase", "Shield mined coins to a shielded address", "\"fromaddress\" \"tozaddress\" [fee] [limit]",
     "Moves mined (coinbase) coins from a transparent address, or * for all, into a shielded address.",
     "z_shieldcoinbase \"*\" \"zs1yourShieldedAddr\"", "shield mined coinbase private move rewards", true},
    {"z_mergetoaddress", "Merge many small funds into one address", "[\"fromaddress\",...] \"toaddress\" [fee] [limit]",
     "Combines the funds of the listed addresses into one address, which makes later sends smaller and cheaper.",
     "z_mergetoaddress [\"ANY_SAPLING\"] \"zs1yourShieldedAddr\"", "merge consolidate combine utxo notes dust", true},
    {"listtransactions", "List recent transparent transactions", "[\"account\"] [count] [from]",
     "Lists the most recent transparent transactions of the wallet (10 by default), skipping from.",
     "listtransactions \"*\" 20", "history transactions payments activity sent received", false},
    {"listunspent", "List unspent transparent outputs", "[minconf] [maxconf]",
     "Lists the transparent coins the wallet can spend, with their confirmations.",
     "listunspent 1 9999999", "utxo unspent coins inputs spendable", false},
    {"z_listunspent", "List unspent shielded notes", "[minconf] [maxconf]",
     "Lists the shielded notes the wallet can spend, with their confirmations.",
     "z_listunspent 1 9999999", "notes unspent shielded spendable private", false},
    {"z_getoperationstatus", "Get status of async z operations", "[\"operationid\",...]",
     "Checks whether a background shielded operation (like sending or shielding from a z-address) is still running, has succeeded, or has failed. Use the operation id returned when you started it.",
     "z_getoperationstatus [\"opid-00000000-abc1-2345-6789-000000000abc\"]",
     "check status pending operation progress is my send done async job", false},
    {"z_getoperationresult", "Get and clear finished z operations", "[\"operationid\",...]",
     "Returns the result of finished background operations and removes them from the list.",
     "z_getoperationresult [\"opid-00000000-abc1-2345-6789-000000000abc\"]",
     "result operation finished send done async txid", false},
    {"z_listoperationids", "List the ids of z operations", "",
     "Lists the ids of the wallet's background shielded operations.",
     "z_listoperationids", "operations ids list async pending jobs", false},
    {"getwalletinfo", "Get wallet state", "",
     "Shows the wallet's version, balances, transaction count, key pool and lock state.",
     "getwalletinfo", "wallet status info locked balance keys", false},
    {"backupwallet", "Copy the wallet file", "\"destination\"",
     "Copies the wallet file to the given file or folder on the node's computer.",
     "backupwallet \"/home/user/wallet-backup.dat\"", "backup copy save wallet file", false},
    {"dumpprivkey", "Reveal the private key of a transparent address", "\"address\"",
     "Prints the private key of a transparent address. Anyone who sees it can spend the address's funds.",
     "dumpprivkey \"RyourAddr\"", "export private key reveal secret backup", true},
    {"importprivkey", "Import a transparent private key", "\"privkey\" [\"label\"] [rescan]",
     "Adds a transparent private key to the wallet; rescan (on by default) finds its past transactions.",
     "importprivkey \"UyourPrivateKey\" \"\" true", "import private key wif restore add", true},
    {"dumpwallet", "Write all transparent keys to a file", "\"filename\"",
     "Writes every transparent key of the wallet in clear text to a file in the node's export folder.",
     "dumpwallet \"keys-backup\"", "export keys file backup dump secret", true},
    {"importwallet", "Import keys from a dump file", "\"filename\"",
     "Reads keys from a file written by dumpwallet or z_exportwallet and rescans for their transactions.",
     "importwallet \"/home/user/keys-backup\"", "import keys file restore wallet", true},
    {"z_exportkey", "Reveal the spending key of a shielded address", "\"zaddr\"",
     "Prints the spending key of a shielded address. Anyone who sees it can spend the address's funds.",
     "z_exportkey \"zs1yourShieldedAddr\"", "export spending key shielded reveal secret backup", true},
    {"z_importkey", "Import a shielded spending key", "\"zkey\" [rescan] [startheight]",
     "Adds a shielded spending key to the wallet; rescan finds its transactions from startheight.",
     "z_importkey \"secret-extended-key\" \"yes\" 0", "import spending key shielded restore", true},
    {"z_exportviewingkey", "Reveal the viewing key of a shielded address", "\"zaddr\"",
     "Prints the viewing key of a shielded address: it shows the address's transactions but cannot spend.",
     "z_exportviewingkey \"zs1yourShieldedAddr\"", "viewing key export watch audit read-only", false},
    {"z_importviewingkey", "Import a shielded viewing key", "\"vkey\" [rescan] [startheight]",
     "Adds a viewing key so the wallet shows that address's transactions without being able to spend.",
     "z_importviewingkey \"zxviews1yourViewingKey\" \"yes\" 0", "import viewing key watch only audit", true},
    {"z_exportwallet", "Write all keys to a file", "\"filename\"",
     "Writes every transparent and shielded key of the wallet in clear text to a file in the node's export folder.",
     "z_exportwallet \"allkeys\"", "export keys file backup all secret", true},
    {"signmessage", "Sign a message with an address's key", "\"address\" \"message\"",
     "Signs a message with the private key of a transparent address, proving that you own it.",
     "signmessage \"RyourAddr\" \"hello\"", "sign message prove ownership signature", false},
    {"settxfee", "Set the transaction fee per kB", "amount",
     "Sets the fee in ZNTA per kilobyte that the wallet pays on its transparent sends.",
     "settxfee 0.0001", "fee set cost transaction price", false},
    {"walletpassphrase", "Unlock the wallet for a while", "\"passphrase\" timeout",
     "Unlocks an encrypted wallet for timeout seconds so that it can send or reveal keys.",
     "walletpassphrase \"my pass phrase\" 60", "unlock password passphrase open spend", true},
    {"walletlock", "Lock the wallet", "",
     "Locks an unlocked encrypted wallet at once.",
     "walletlock", "lock secure close protect", false},
    {"encryptwallet", "Encrypt the wallet with a passphrase", "\"passphrase\"",
     "Encrypts the wallet with a passphrase and shuts the node down. Without the passphrase the keys cannot be used.",
     "encryptwallet \"my pass phrase\"", "encrypt password protect secure passphrase", true},
};

// The hint of createrawtransaction holds two JSON groups, and splitting it only at spaces outside
// brackets gives exactly two required parameters of type json. The hexstring and txid hints are
// quoted because hex can consist of digits alone: without quotes ParseConsoleCommand would turn
// such text into a number and lose its leading zeros.
constexpr ConsoleCommandInfo kRaw[] = {
    {"createrawtransaction", "Create a raw transaction spending given inputs",
     "[{\"txid\":\"...\",\"vout\":n},...] {\"address\":amount,...}",
     "Advanced/developer command. Builds an unsigned raw transaction from transparent inputs (txid+vout) you pick and transparent outputs you specify; returns only hex that you must still sign and broadcast. Cannot spend to or from shielded (zs1) addresses. Most users should just use the Send tab.",
     "createrawtransaction [{\"txid\":\"0000000000abc123\",\"vout\":0}] {\"RyourAddr\":1.0}",
     "build unsigned transaction manually craft raw tx construct spend inputs outputs advanced", false},
    {"decoderawtransaction", "Decode a raw transaction", "\"hexstring\"",
     "Developer tool. Shows the inputs, outputs and fields of a transaction given in hex.",
     "decoderawtransaction \"0400008085202f89\"", "decode inspect raw transaction hex developer", false},
    {"decodescript", "Decode a script", "\"hex\"",
     "Developer tool. Shows a script given in hex as readable operations and its address.",
     "decodescript \"76a914\"", "script decode hex developer inspect", false},
    {"getrawtransaction", "Get a transaction by its id", "\"txid\" [verbose]",
     "Returns a transaction in hex, or decoded when verbose is 1.",
     "getrawtransaction \"0000000000abc123\" 1", "transaction lookup txid details find", false},
    {"sendrawtransaction", "Broadcast a signed raw transaction", "\"hexstring\" [allowhighfees]",
     "Advanced command. Hands a signed transaction in hex to the network and returns its id.",
     "sendrawtransaction \"0400008085202f89\"", "broadcast send raw transaction hex advanced", false},
    {"signrawtransaction", "Sign a raw transaction", "\"hexstring\"",
     "Advanced command. Signs the inputs of a raw transaction with the wallet's keys.",
     "signrawtransaction \"0400008085202f89\"", "sign raw transaction hex advanced keys", false},
    {"fundrawtransaction", "Add inputs to a raw transaction", "\"hexstring\"",
     "Advanced command. Adds wallet inputs and change to a raw transaction so that it pays its outputs.",
     "fundrawtransaction \"0400008085202f89\"", "fund inputs change raw transaction advanced", false},
};

// The hint of createmultisig mixes both styles: nrequired is bare, so 2 is parsed as an integer,
// while ["key",...] contains a comma and is a required JSON array that the user types with its
// brackets. Messages and signatures are quoted hints, so a message with spaces remains one
// parameter.
constexpr ConsoleCommandInfo kUtility[] = {
    {"validateaddress", "Check a transparent address", "\"address\"",
     "Tells whether a transparent address is valid and whether this wallet owns it.",
     "validateaddress \"RyourAddr\"", "validate check address valid mine", false},
    {"z_validateaddress", "Check a shielded address", "\"zaddr\"",
     "Tells whether a shielded address is valid and whether this wallet owns it.",
     "z_validateaddress \"zs1yourShieldedAddr\"", "validate check shielded address valid mine", false},
    {"estimatefee", "Estimate the fee per kB", "nblocks",
     "Estimates the fee per kilobyte a transaction needs to be mined within nblocks blocks.",
     "estimatefee 6", "fee estimate cost price confirm", false},
    {"verifymessage", "Verify a signed message", "\"address\" \"signature\" \"message\"",
     "Checks that a message was signed with the key of the given transparent address.",
     "verifymessage \"RyourAddr\" \"H1signature\" \"hello\"", "verify signature message prove ownership", false},
    {"createmultisig", "Create a multisignature address", "nrequired [\"key\",...]",
     "Advanced command. Makes an address that needs nrequired of the listed keys to spend.",
     "createmultisig 2 [\"RfirstAddr\",\"RsecondAddr\"]", "multisig shared address keys advanced", false},
    {"invalidateblock", "Mark a block as invalid", "\"hash\"",
     "Developer tool. Treats a block and its descendants as invalid, rewinding the chain.",
     "invalidateblock \"0000000000abc123\"", "invalidate rewind reorg block developer", true},
    {"reconsiderblock", "Undo invalidateblock", "\"hash\"",
     "Developer tool. Removes the invalid mark of a block and its descendants and reconsiders them.",
     "reconsiderblock \"0000000000abc123\"", "reconsider undo invalidate block developer", true},
};

// These rows end with a translation key, which ConsoleCommandDescription prefers to the English
// text; a search looks in both. The hints use no quotes, and BuildConsoleCommandLine adds none in
// light mode, so zs typed for new builds new zs. The optional [all] of notes drops out when it is
// left empty.
constexpr ConsoleCommandInfo kLiteWallet[] = {
    {"balance", "Show your ZNTA balance", "",
     "Shows the ZNTA balance held in this wallet across all its shielded and transparent addresses.",
     "balance", "money funds amount total holdings", false, "console_lite_desc_balance"},
    {"addresses", "List all addresses in the wallet", "",
     "Lists every address this wallet owns — shielded (zs1...) and transparent (R.../t...) — so you can pick one to receive to.",
     "addresses", "receive address list wallet mine deposit", false, "console_lite_desc_addresses"},
    {"new", "Create a new address in this wallet", "type",
     "Creates a fresh receive address. Pass zs for a shielded (private) sapling address, or R (a capital R) for a transparent one — those exact tokens (case-sensitive).",
     "new zs", "create address receive generate new shielded transparent zs", false, "console_lite_desc_new"},
    {"list", "List all transactions in the wallet", "",
     "Shows the wallet's transaction history — sends, receives and shields — with amounts, addresses and confirmations.",
     "list", "history transactions txs payments activity sent received", false, "console_lite_desc_list"},
    {"notes", "List sapling notes and UTXOs", "[all]",
     "Lists the individual shielded notes and transparent UTXOs that make up your balance. Pass all to include spent ones.",
     "notes", "utxo notes unspent coins inputs sapling", false, "console_lite_desc_notes"},
    {"info", "Get the lightwalletd server's info", "",
     "Reports the lightwalletd server the wallet is connected to — its version, chain and block height.",
     "info", "server node lightwalletd version connection status", false, "console_lite_desc_info"},
};

// These commands have empty hints, so ParseConsoleParams returns no parameters and both the
// template and the built line are the bare name. A search for "sync" gives sync and syncstatus 100
// each, as both names start with it, and their order here then puts sync first.
constexpr ConsoleCommandInfo kLiteSync[] = {
    {"sync", "Download compact blocks and sync to the server", "",
     "Fetches new compact blocks from the lightwalletd server and scans them for transactions belonging to this wallet.",
     "sync", "update refresh scan blocks download catch up", false, "console_lite_desc_sync"},
    {"syncstatus", "Get the sync status of the wallet", "",
     "Reports how far the wallet has synced — whether a sync is in progress and the block it has reached.",
     "syncstatus", "progress status syncing scanning percent blocks", false, "console_lite_desc_syncstatus"},
    {"height", "Get the latest block height the wallet is at", "",
     "Shows the block height the wallet has scanned up to. Compare with the network height to gauge sync.",
     "height", "block height number chain tip synced", false, "console_lite_desc_height"},
    {"rescan", "Rescan the wallet from scratch", "",
     "Discards the scanned state and re-downloads/re-scans every block from the wallet's birthday. Slow, but fixes a stuck or incomplete balance.",
     "rescan", "rescan resync repair fix balance rebuild from scratch", false, "console_lite_desc_rescan"},
    {"save", "Save the wallet file to disk", "",
     "Writes the current wallet state to disk. The wallet also saves automatically after a sync or send.",
     "save", "save persist write disk store", false, "console_lite_desc_save"},
};

// The hint of send has a brace inside its brackets, which makes it one required JSON parameter,
// while the [address] of shield is optional and may be left out. Amounts for send are in mottis,
// but sendtoaddress and z_sendmany in the full-node table take ZNTA, so an amount must not be
// carried over from one mode's example to the other's.
constexpr ConsoleCommandInfo kLiteSend[] = {
    {"send", "Send ZNTA to an address", "[{\"address\":\"zs1...\",\"amount\":0}]",
     "Sends ZNTA from the console using a JSON array of recipients (the Send tab is the easy way; this is the power-user form). amount is in mottis (the base unit); memo is optional and delivered privately to shielded recipients.",
     "send [{\"address\":\"zs1exampleaddress\",\"amount\":100000000,\"memo\":\"thanks\"}]",
     "pay transfer send spend money transaction json", true, "console_lite_desc_send"},
    {"shield", "Shield transparent ZNTA into a sapling address", "[address]",
     "Moves your transparent (public) ZNTA into a shielded sapling address for privacy. With no address it shields to the wallet's own sapling address.",
     "shield", "shield private sapling transparent move protect", true, "console_lite_desc_shield"},
};

// Several inputs here are secrets, such as a password or a private key. They enter the line as
// typed, apart from trimming at both ends, because light mode adds no quotes. For export an empty
// input is a choice with consequences: the optional address drops out, and the bare command
// exports every key, as its description says.
constexpr ConsoleCommandInfo kLiteKeys[] = {
    {"seed", "Display the wallet seed phrase", "",
     "Reveals the seed phrase that backs up this wallet. Anyone who sees it can spend your funds — keep it secret and offline.",
     "seed", "seed phrase mnemonic backup recovery words secret", true, "console_lite_desc_seed"},
    {"export", "Export the private key for an address", "[address]",
     "Prints the private/spending key for a wallet address — anyone with it controls the funds. With no address it exports every key.",
     "export zs1exampleaddress", "export private key spending backup secret", true, "console_lite_desc_export"},
    {"import", "Import a spending or viewing key", "key",
     "Imports a shielded spending or viewing key (pass just the key). The wallet rescans from the sapling activation height to find the key's transactions.",
     "import secret-extended-key-main1yourkey", "import restore key spending viewing add watch", false, "console_lite_desc_import"},
    {"timport", "Import a transparent WIF private key", "wif",
     "Imports a transparent private key in WIF format (begins with U, 5, K or L) so the wallet can spend its funds.",
     "timport UyourWifPrivateKey", "import transparent wif private key taddr", false, "console_lite_desc_timport"},
    {"encrypt", "Encrypt the wallet with a password", "password",
     "Encrypts the wallet with a password and locks it immediately. You will need the password to send or reveal keys afterwards. If you forget it, only the seed phrase can recover the wallet.",
     "encrypt yourPassword", "encrypt password protect lock secure passphrase", true, "console_lite_desc_encrypt"},
    {"decrypt", "Completely remove wallet encryption", "password",
     "Permanently removes the wallet's password encryption, leaving it unprotected on disk. Requires the current password.",
     "decrypt yourPassword", "decrypt remove encryption password unprotect", true, "console_lite_desc_decrypt"},
    {"unlock", "Unlock the wallet for spending", "password",
     "Temporarily unlocks an encrypted wallet so it can send or reveal keys. Use lock to re-lock it.",
     "unlock yourPassword", "unlock password spend open temporarily", false, "console_lite_desc_unlock"},
    {"lock", "Lock a temporarily-unlocked wallet", "",
     "Re-locks a wallet that was unlocked for spending, without removing its encryption.",
     "lock", "lock secure re-lock protect close", false, "console_lite_desc_lock"},
    {"encryptionstatus", "Check if the wallet is encrypted and locked", "",
     "Reports whether the wallet is encrypted and, if so, whether it is currently locked or unlocked.",
     "encryptionstatus", "encryption status locked unlocked encrypted state", false, "console_lite_desc_encryptionstatus"},
};

// The name coinsupply also occurs in the blockchain table, there with an optional height. The two
// rows belong to different reference lists, so a search through one list meets only one of them.
constexpr ConsoleCommandInfo kLiteAdvanced[] = {
    {"vossel", "Create a Vossel address", "[type]",
     "Creates a Vossel address, used for enhanced-privacy sends. Pass zs for a sapling Vossel address.",
     "vossel zs", "vossel privacy address decoy sapling advanced", false, "console_lite_desc_vossel"},
    {"saplingtree", "Dump the latest Sapling commitment tree (debug)", "",
     "Prints the latest Sapling commitment tree state — a debugging aid, not needed for everyday use.",
     "saplingtree", "sapling tree commitment debug advanced merkle", false, "console_lite_desc_saplingtree"},
    {"coinsupply", "Get the coin supply info", "",
     "Reports coin-supply figures for the chain as seen by the wallet's server.",
     "coinsupply", "supply coins total emission circulating amount", false, "console_lite_desc_coinsupply"},
};

// N is deduced from the array, so the stored count follows by itself when a row is added or
// removed. The category refers to the rows without copying them, which is why the tables must be
// static: a local array would be gone by the time the category is read.
template <std::size_t N>
ConsoleCommandCategory category(const char* name, const ConsoleCommandInfo (&rows)[N]) {
    return {name, rows, N};
}

// Links the English category name, which serves as the lookup value, to the key of its
// translation.
struct CategoryKey {
    const char* name;
    const char* key;
};

// Each name must match the text passed to category() exactly, including case and the ampersand in
// "Keys & Security". "Wallet" is used by both modes and needs just one entry.
constexpr CategoryKey kCategoryKeys[] = {
    {"Control", "console_cat_control"},
    {"Network", "console_cat_network"},
    {"Blockchain", "console_cat_blockchain"},
    {"Mining", "console_cat_mining"},
    {"Wallet", "console_cat_wallet"},
    {"Raw Transactions", "console_cat_raw_transactions"},
    {"Utility", "console_cat_utility"},
    {"Sync", "console_cat_sync"},
    {"Send", "console_cat_send"},
    {"Keys & Security", "console_cat_keys"},
    {"Advanced", "console_cat_advanced"},
};

}  // namespace

// The list is built on the first call, which C++ makes safe across threads, and lives until the
// program ends. Callers share this one list and must not delete it. The order of the categories
// sets the category index in a search hit and the order of hits with equal scores.
const std::vector<ConsoleCommandCategory>* FullNodeConsoleReference() {
    static const std::vector<ConsoleCommandCategory> reference = {
        category("Control", kControl),   category("Network", kNetwork), category("Blockchain", kBlockchain),
        category("Mining", kMining),     category("Wallet", kWallet),   category("Raw Transactions", kRaw),
        category("Utility", kUtility),
    };
    return &reference;
}

// Has the same lifetime and ownership as the full-node list but different positions: index 1 is
// Sync here and Network there. An index must therefore be used with the list it was taken from.
const std::vector<ConsoleCommandCategory>* LiteConsoleReference() {
    static const std::vector<ConsoleCommandCategory> reference = {
        category("Wallet", kLiteWallet), category("Sync", kLiteSync),         category("Send", kLiteSend),
        category("Keys & Security", kLiteKeys), category("Advanced", kLiteAdvanced),
    };
    return &reference;
}

const char* ConsoleCategoryLabel(const char* name) {
    // Null gives an empty string, so the comparison below never sees a null name.
    if (!name) return "";
    // The text is compared, not the pointer, so a name from another buffer with the same
    // characters is found too.
    for (const CategoryKey& entry : kCategoryKeys)
        if (std::strcmp(entry.name, name) == 0) return tr(entry.key);
    // A category without an entry in the key table shows its own name untranslated. The pointer
    // passed in is returned as is, so the result then lives only as long as the caller's text.
    return name;
}

// Chooses in three steps: the translation if the row names a key, else the English description,
// else the summary when the description is empty. The description must not be null, because its
// first character is read.
const char* ConsoleCommandDescription(const ConsoleCommandInfo& command) {
    if (command.descriptionKey) return tr(command.descriptionKey);
    return command.description[0] ? command.description : command.summary;
}

// This list is kept by hand, apart from the tables, so a row added there does not appear here by
// itself. Except for clear, which has no row in the tables, the words are names from the full-node
// tables. Light commands such as balance are not included, nor are some full-node ones such as
// getnettotals. The words are not in alphabetical order, so a lookup must not assume sorted input.
const std::vector<std::string>& ConsoleCompletionWords() {
    static const std::vector<std::string> words = {
        "help", "getinfo", "stop", "getnetworkinfo", "getpeerinfo", "getconnectioncount", "addnode", "setban",
        "listbanned", "clearbanned", "ping", "getblockchaininfo", "getblockcount", "getbestblockhash", "getblock",
        "getblockhash", "getblockheader", "getdifficulty", "getrawmempool", "gettxout", "coinsupply",
        "getchaintips", "getmininginfo", "setgenerate", "getgenerate", "getnetworkhashps", "getblocksubsidy",
        "getbalance", "z_gettotalbalance", "z_getbalances", "getnewaddress", "z_getnewaddress", "listaddresses",
        "z_listaddresses", "sendtoaddress", "z_sendmany", "listtransactions", "listunspent", "z_listunspent",
        "z_getoperationstatus", "z_getoperationresult", "getwalletinfo", "backupwallet", "dumpprivkey",
        "importprivkey", "z_exportkey", "z_importkey", "signmessage", "settxfee", "createrawtransaction",
        "decoderawtransaction", "getrawtransaction", "sendrawtransaction", "signrawtransaction",
        "validateaddress", "z_validateaddress", "estimatefee", "clear",
    };
    return words;
}

}  // namespace zentara::ui

namespace zentara::ui {

namespace {

// Lowers ASCII letters only and treats null as empty text. Bytes of multi-byte UTF-8 characters
// lie outside A to Z and pass through unchanged, so translated descriptions stay intact, but an
// accented capital matches only itself. The program's locale has no influence.
std::string lowerAZ(const char* text) {
    std::string lower = text ? text : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// An empty query would match any text, so RankConsoleCommands handles that case before it calls
// this.
bool contains(const std::string& text, const std::string& query) { return text.find(query) != std::string::npos; }

}  // namespace

// Scores each row by the best field that contains the query and returns the hits from high to low.
// The query is one piece of text, not a set of words: "block hash" finds getbestblockhash through
// its keywords (40) and getblockhash only through its summary (25), since the keywords of the
// latter have the two words apart. Spaces around the query are not trimmed and must match as well.
std::vector<CommandSearchHit> RankConsoleCommands(const std::vector<ConsoleCommandCategory>& reference,
                                                  const std::string& rawQuery) {
    const std::string query = lowerAZ(rawQuery.c_str());
    std::vector<CommandSearchHit> hits;
    for (std::size_t c = 0; c < reference.size(); ++c)
        for (std::size_t k = 0; k < reference[c].count; ++k) {
            const ConsoleCommandInfo& row = reference[c].commands[k];
            // With an empty query the score stays 0 for each row, so the whole reference comes
            // back in its own order.
            std::int32_t score = 0;
            if (!query.empty()) {
                const std::string name = lowerAZ(row.name);
                const std::string keywords = lowerAZ(row.keywords);
                // The description as the user reads it, and as the English reference words it.
                const std::string description = lowerAZ(row.description) + "\n" + lowerAZ(ConsoleCommandDescription(row));
                // The first match decides, so a row gets the score of its strongest field and
                // never a sum. For "peers", getpeerinfo scores 40 through its keywords, as its
                // name holds only "peer", and addnode scores 15 through its description. A row
                // that matches nowhere is skipped by the last branch. The line feed between the
                // two descriptions keeps a query from matching across their border.
                if (name.rfind(query, 0) == 0) score = 100;
                else if (contains(name, query)) score = 60;
                else if (!keywords.empty() && contains(keywords, query)) score = 40;
                else if (contains(lowerAZ(row.summary), query)) score = 25;
                else if (!description.empty() && contains(description, query)) score = 15;
                else if (contains(lowerAZ(row.params), query)) score = 10;
                else continue;
            }
            // A hit stores positions instead of a pointer or a copy, so it has meaning only
            // together with the reference that was searched.
            hits.push_back({score, static_cast<std::int32_t>(c), static_cast<std::int32_t>(k)});
        }
    // The sort must be stable: many rows share a score, and a plain sort could put them in any
    // order, while this one keeps the order of the tables.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const CommandSearchHit& a, const CommandSearchHit& b) { return a.score > b.score; });
    return hits;
}

// Works in two passes: the first cuts the hint into tokens at spaces outside quotes and brackets,
// and the second derives the name, type and optional mark of each token. For "hash|height"
// [verbosity] the result is a required string named hash|height and an optional number named
// verbosity. An empty hint gives an empty list.
std::vector<ConsoleCommandParam> ParseConsoleParams(const std::string& params) {
    std::vector<std::string> tokens;
    std::string current;
    int depth = 0;
    // Holds the quote character that opened the current quoted part, or 0 outside quotes. Only the
    // same character closes it, so an apostrophe within double quotes is ordinary text.
    char quote = 0;
    for (char c : params) {
        // Inside quotes, brackets and spaces are plain text: they neither change the depth nor end
        // the token. The quotes themselves stay in the token, because the second pass reads the
        // type from them.
        if (quote) {
            current += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            current += c;
        } else if (c == '[' || c == '{') {
            // Both bracket kinds share one counter, which is enough to tell whether a space lies
            // inside a group. In [{"a":1}, 2] the depth goes 1, 2, 1, and the space after the
            // comma does not split the token.
            ++depth;
            current += c;
        } else if (c == ']' || c == '}') {
            // Stops at 0 so that a stray closing bracket cannot make the depth negative, which
            // would keep later spaces from splitting.
            depth = std::max(0, depth - 1);
            current += c;
        } else if (c == ' ' && depth == 0) {
            // The test for empty text makes several spaces in a row act as one separator.
            if (!current.empty()) tokens.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next token
            // starts.
            current.clear();
        } else {
            current += c;
        }
    }
    // The last token has no space after it and is stored here. An unclosed quote or bracket also
    // ends up here, with the rest of the hint as one token.
    if (!current.empty()) tokens.push_back(std::move(current));

    std::vector<ConsoleCommandParam> out;
    for (const std::string& token : tokens) {
        ConsoleCommandParam param;
        // The token keeps its brackets and quotes, since BuildConsoleCommandLine prints it as the
        // placeholder for a missing value. Only the working copy w is stripped.
        param.token = token;
        std::string w = token;
        bool json = false;
        if (w.size() > 1 && w.front() == '[') {
            // A token that opens with a square bracket but ends with something else, such as [a]b,
            // cannot be an optional mark and is treated as JSON.
            if (w.back() != ']') {
                json = true;
            } else {
                const std::string inner = w.substr(1, w.size() - 2);
                // Brackets mark an optional parameter only if they hold a single plain item.
                // ["account"] passes and leaves "account" with its quotes for the type test below.
                // ["key",...] fails on the comma and [{"address":"..."}] on the brace; both keep
                // their brackets in w and so become required JSON.
                if (inner.find('{') == std::string::npos && inner.find(',') == std::string::npos &&
                    (inner.empty() || inner.front() != '[')) {
                    param.optional = true;
                    w = inner;
                }
            }
        }
        if (json || (!w.empty() && (w.front() == '[' || w.front() == '{'))) {
            // A JSON group has no single name to show, so the name is the fixed word json.
            param.type = "json";
            param.name = "json";
        } else if (w.empty()) {
            // Reached by the token [], whose inside is empty: it is optional and has no name.
            param.type = "number";
        } else if (w.front() == '"' || w.front() == '\'') {
            param.type = "string";
            // The size test keeps a lone quote character from being taken for both ends of a
            // quoted name.
            if (w.size() > 1 && w.back() == w.front()) w = w.substr(1, w.size() - 2);
            param.name = w;
        } else {
            // Any bare word lands here, among them type, password and generate, which take no
            // numbers. The type tells BuildConsoleCommandLine not to add quotes; it does not
            // restrict what the user may enter.
            param.type = "number";
            param.name = w;
        }
        out.push_back(std::move(param));
    }
    return out;
}

// The values may be a passphrase or a key: every copy made here is wiped, and the line is sized
// once, so that no grown buffer is left behind with a part of one.
BuiltConsoleLine BuildConsoleCommandLine(const ConsoleCommandInfo& command,
                                         const std::vector<ConsoleCommandParam>& params,
                                         const std::vector<std::string>& inputs, bool fullNode) {
    // complete starts out false when the command has more parameters than there are input fields,
    // because the line then cannot hold all of them. Later steps only ever set it to false.
    BuiltConsoleLine built{command.name, params.size() <= kConsoleParamInputs};
    const std::size_t shown = std::min(params.size(), kConsoleParamInputs);
    // The views point into the caller's inputs, so trimming makes no further copy of a value that
    // may be secret. They stay valid because the inputs are not changed during the call.
    std::vector<std::string_view> trimmed(shown);
    // Stays -1 when no parameter has to be printed, and the line is then just the command's name.
    int last = -1;
    std::size_t length = built.line.size();
    for (std::size_t i = 0; i < shown; ++i) {
        // There may be fewer inputs than parameters; a missing one counts as empty.
        trimmed[i] = i < inputs.size() ? util::trimmed(inputs[i], util::kLineBlanks) : std::string_view();
        // Finds the last parameter that must appear, either because it has a value or because it
        // is required. Empty optional ones after it are left out, but one before it must keep its
        // place, since parameters are told apart by position alone.
        if (!trimmed[i].empty() || !params[i].optional) last = static_cast<int>(i);
        // An upper limit for one parameter: a space and two quotes make 3, plus the longer of
        // value and placeholder, as just one of them is printed. For a value of 5 characters and a
        // token of 11 it adds 14.
        length += 3 + std::max(trimmed[i].size(), params[i].token.size());
    }
    // Must come before the first value is appended. Growing the string later would copy its
    // contents to a new buffer and release the old one with parts of a value still in it.
    built.line.reserve(length);
    // The index is signed so that a last of -1 runs the loop zero times.
    for (int i = 0; i <= last; ++i) {
        const ConsoleCommandParam& param = params[static_cast<std::size_t>(i)];
        const std::string_view value = trimmed[static_cast<std::size_t>(i)];
        built.line += ' ';
        if (value.empty()) {
            // A gap shows the hint's own token and marks the line as incomplete. For getbalance
            // with an empty account and 1 for minconf, last is 1 and the line reads getbalance
            // ["account"] 1 with complete false. With both inputs empty it is plain getbalance.
            built.line += param.token;
            built.complete = false;
        } else if (fullNode && param.type == "string" && std::string_view("\"'[{").find(value.front()) == std::string_view::npos) {
            // Quotes keep the value one word and make ParseConsoleCommand treat it as a string: my
            // pass phrase would otherwise become three parameters, and 1000 an integer. A value
            // that already starts with a quote or a bracket is not wrapped, so the user can type a
            // quoted string or a JSON group directly.
            built.line += '"';
            built.line += value;
            built.line += '"';
        } else {
            // Numbers, JSON groups and light-mode values go in without added quotes. In full-node
            // mode an unquoted true or 4 is then typed by ParseConsoleCommand.
            built.line += value;
        }
    }
    return built;
}

// Shows the command with its hint unchanged, for example getblock "hash|height" [verbosity].
// Unlike BuildConsoleCommandLine it includes optional parameters too, so the result is a pattern
// to edit and not a line to run.
std::string ConsoleCommandTemplate(const ConsoleCommandInfo& command) {
    std::string line = command.name;
    // The test avoids a trailing space for commands without parameters: getinfo stays getinfo. It
    // reads the first character, so params must not be null.
    if (command.params[0] != '\0') line += std::string(" ") + command.params;
    return line;
}

}  // namespace zentara::ui
