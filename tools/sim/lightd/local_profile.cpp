// Points a wallet profile's settings at a local light-server simulator, through the
// program's own settings code so that the file says exactly what the program reads:
//   local-profile SETTINGS_JSON SERVER_URL
// The simulator ("Local simulator") leads the server list and is the sticky server; the
// built-in servers stay listed, disabled; price data and pool auto-balance are off. Every
// other setting is kept.
#include <cstdio>
#include <string>

#include "data/settings.h"
#include "tools/sim/lightd/local_profile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: local-profile SETTINGS_JSON SERVER_URL\n");
        return 2;
    }
    const std::string error = zentara::sim::lightd::write_local_profile(argv[1], argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "local-profile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
