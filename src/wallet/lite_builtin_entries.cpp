#include "wallet/lite_client_bridge.h"

#ifdef ZENTARA_LITE_BACKEND_LINKED

#include <cstdint>

// The light library's exported entry points.
extern "C" {
bool litelib_wallet_exists(const char* chain_name);
char* litelib_initialize_new(bool no_cert_verification, const char* server);
char* litelib_initialize_from_seed(bool no_cert_verification, const char* server, const char* seed,
                                   std::uint64_t birthday, std::uint64_t number, bool overwrite);
char* litelib_initialize_existing(bool no_cert_verification, const char* server);
char* litelib_execute(const char* cmd, const char* args);
void litelib_free_string(char* text);
bool litelib_check_server(const char* server);
void litelib_shutdown();
}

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
