// Any text as each reply of the light library's commands: parsing never throws, a refusal names
// its field and says why, and a reply read as valid holds no impossible values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "wallet/lite_reply_parser.h"
#include "wallet/lite_wallet_files.h"

namespace {

using zentara::fuzz::require;
using namespace zentara::wallet;

template <class T>
bool consistent(const LiteReplyParse<T>& r) {
    if (r.ok) return r.error == LiteReplyError::None && r.errorField.empty();
    return r.error != LiteReplyError::None && !r.errorField.empty() && !r.errorMessage.empty() && !r.issues.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    require(consistent(parseLiteInfoReply(text)));
    require(consistent(parseLiteHeightReply(text)));
    require(consistent(parseLiteBalanceReply(text)));
    require(consistent(parseLiteAddressesReply(text)));
    require(consistent(parseLiteSyncStatusReply(text)));
    const auto notes = parseLiteNotesReply(text);
    require(consistent(notes));
    const auto list = parseLiteListReply(text);
    require(consistent(list));
    if (list.ok) {
        for (const LiteTransaction& tx : list.value) {
            require(tx.kind != LiteTransactionKind::Unknown);
            if (tx.kind == LiteTransactionKind::Send) {
                // The sum was taken with every step checked; the outgoing entries are all kept.
                std::int64_t sum = 0;
                for (const auto& meta : tx.outgoing) require(!__builtin_add_overflow(sum, meta.value, &sum));
                require(sum == tx.amount);
            }
        }
    }
    // A wallet that cannot be read is told only with both reasons; file events only with one.
    if (const auto unreadable = parseLiteWalletUnreadable(text)) {
        require(!unreadable->walletFile.empty() && !unreadable->backup.empty());
    }
    if (const auto events = parseLiteWalletFileEvents(text)) {
        require(!events->restoredFrom.empty() || events->rebuilding || !events->kept.empty() ||
                !events->plainCopies.empty() || !events->backupError.empty() || !events->movedAside.empty());
    }
    return 0;
}
