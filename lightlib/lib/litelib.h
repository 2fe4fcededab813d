#pragma once

// The light library's C interface. Every returned text belongs to the caller until it is
// handed back to litelib_free_string, exactly once.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

bool litelib_wallet_exists(const char* chain_name);
char* litelib_initialize_new(bool no_cert_verification, const char* server);
char* litelib_initialize_from_seed(bool no_cert_verification, const char* server, const char* seed,
                                   uint64_t birthday, uint64_t number, bool overwrite);
char* litelib_initialize_existing(bool no_cert_verification, const char* server);
char* litelib_execute(const char* cmd, const char* args);
void litelib_free_string(char* text);
bool litelib_check_server(const char* server);
void litelib_shutdown(void);
char* litelib_password_hash(const char* pw);

#ifdef __cplusplus
}
#endif
