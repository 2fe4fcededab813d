// Any bytes as each light-server message: refused with a description, or read as a message
// that encodes to bytes which read back to the same message and encode the same again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "fuzz_check.h"
#include "lightlib/grpcconnector/messages.h"

namespace {

using zentara::fuzz::require;

template <class Message>
void roundTrip(std::span<const std::uint8_t> bytes) {
    auto decoded = grpcconnector::decode<Message>(bytes);
    if (auto* error = std::get_if<grpcconnector::wire::DecodeError>(&decoded)) {
        require(!error->description.empty());
        return;
    }
    const Message& message = std::get<Message>(decoded);
    const grpcconnector::Bytes encoded = grpcconnector::encode(message);
    auto again = grpcconnector::decode<Message>(encoded);
    require(std::holds_alternative<Message>(again));
    require(std::get<Message>(again) == message);
    require(grpcconnector::encode(std::get<Message>(again)) == encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grpcconnector;
    const std::span<const std::uint8_t> bytes(data, size);
    roundTrip<BlockId>(bytes);
    roundTrip<BlockRange>(bytes);
    roundTrip<TxFilter>(bytes);
    roundTrip<RawTransaction>(bytes);
    roundTrip<SendResponse>(bytes);
    roundTrip<ChainSpec>(bytes);
    roundTrip<Empty>(bytes);
    roundTrip<LightdInfo>(bytes);
    roundTrip<Coinsupply>(bytes);
    roundTrip<TransparentAddressBlockFilter>(bytes);
    roundTrip<CompactSaplingSpend>(bytes);
    roundTrip<CompactSaplingOutput>(bytes);
    roundTrip<CompactTx>(bytes);
    roundTrip<CompactBlock>(bytes);
    return 0;
}
