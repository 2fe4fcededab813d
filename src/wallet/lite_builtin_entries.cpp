#include "wallet/lite_client_bridge.h"

#ifdef ZENTARA_LITE_BACKEND_LINKED

#include "lightlib/lib/litelib.h"

namespace zentara::wallet {

LiteEntryTable builtinLiteEntries() {
    LiteEntryTable table;
    table.walletExists = &litelib_wallet_exists;
    table.initializeNew = &litelib_initialize_new;
    table.initializeFromSeed = &litelib_initialize_from_seed;
    table.initializeExisting = &litelib_initialize_existing;
    table.execute = &litelib_execute;
    table.freeString = &litelib_free_string;
    table.checkServer = &litelib_check_server;
    table.shutdown = &litelib_shutdown;
    return table;
}

}  // namespace zentara::wallet

#else

namespace zentara::wallet {

LiteEntryTable builtinLiteEntries() { return {}; }

}  // namespace zentara::wallet

#endif
