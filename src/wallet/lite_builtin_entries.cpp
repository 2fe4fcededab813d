#include "wallet/lite_client_bridge.h"
#include "wallet/lite_prover_warmth.h"

#ifdef ZENTARA_LITE_BACKEND_LINKED

#include "lightlib/lib/litelib.h"
#include "lightlib/lightwallet/prover/sapling_params.h"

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

LiteProverHooks builtinLiteProverHooks() {
    return {&lightwallet::prepare_sapling_prover, &lightwallet::release_sapling_prover};
}

}  // namespace zentara::wallet

#else

namespace zentara::wallet {

LiteEntryTable builtinLiteEntries() { return {}; }

LiteProverHooks builtinLiteProverHooks() { return {}; }

}  // namespace zentara::wallet

#endif
