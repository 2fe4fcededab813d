// Both wallet.dat readers over arbitrary bytes: they must never read outside the input, loop or
// count more records than the bytes can hold.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "ui/dialogs/wallet_dat_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentara::ui;
    const WalletDatKeyScan keys = parseWalletDatKeyBytes(data, size, size);
    zentara::fuzz::require(keys.bytesRead == 0 || keys.bytesRead == size);
    zentara::fuzz::require(uint64_t(keys.tKeys) + uint64_t(keys.zKeys) + uint64_t(keys.txs) <= 4000000);
    zentara::fuzz::require(keys.seedKind <= 2);

    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    const WalletDatRecordScan records = scanWalletDatRecordStream(stream, size);
    zentara::fuzz::require(records.bytesRead <= size);
    zentara::fuzz::require(!records.encrypted || records.berkeleyDb);
    return 0;
}
