#include "wallet_support.h"

#include <gtest/gtest.h>

#include <array>

namespace lightwallet::test {

LightClientConfig main_config(std::uint64_t activation) {
    LightClientConfig config;
    config.server = "http://127.0.0.1:9067";
    config.chain_name = "main";
    config.sapling_activation_height = activation;
    config.consensus_branch_id = "76b809bb";
    config.anchor_offset = 4;
    return config;
}

std::string phrase_of(std::uint8_t fill) {
    std::array<std::uint8_t, 32> entropy{};
    entropy.fill(fill);
    return *sapling::transparent::mnemonicFromEntropy(entropy);
}

std::unique_ptr<LightWallet> restored(std::uint8_t fill, std::uint64_t number, const LightClientConfig& config) {
    auto wallet = LightWallet::create(phrase_of(fill), config, 0, number);
    EXPECT_TRUE(wallet.ok());
    return std::move(wallet.value());
}

std::unique_ptr<LightWallet> fresh(const LightClientConfig& config) {
    auto wallet = LightWallet::create(std::nullopt, config, 0, 0);
    EXPECT_TRUE(wallet.ok());
    return std::move(wallet.value());
}

Bytes hex(std::string_view text) { return *from_hex(text); }

Bytes written(const LightWallet& wallet) {
    Bytes out;
    EXPECT_FALSE(wallet.write(out).has_value());
    return out;
}

Expected<std::unique_ptr<LightWallet>> try_read(const Bytes& bytes, const LightClientConfig& config) {
    SpanReader reader(bytes);
    return LightWallet::read(reader, config);
}

std::unique_ptr<LightWallet> read_back(const Bytes& bytes, const LightClientConfig& config) {
    auto wallet = try_read(bytes, config);
    EXPECT_TRUE(wallet.ok()) << (wallet.ok() ? "" : wallet.error().message);
    if (!wallet.ok()) return nullptr;
    return std::move(wallet.value());
}

SaplingNoteData note_for(const LightWallet& wallet, std::size_t key, std::uint64_t value, std::size_t witnesses) {
    const auto extfvk = wallet.zkeys().read()->at(key).extfvk;
    const auto address = extfvk.defaultAddress().second;
    std::array<std::uint8_t, 64> wide{};
    for (std::size_t i = 0; i < 8; ++i) wide[i] = static_cast<std::uint8_t>(value >> (8 * i));
    wide[8] = 1;
    sapling::Note note{address.diversifier, address.pkD, value, sapling::Fs::fromBytesWide(wide)};
    sapling::CommitmentTree tree;
    tree.append(sapling::SaplingNode::fromCmu(*note.cmu()));
    ScannedOutput output;
    output.account = key;
    output.note = note;
    output.to = address;
    output.witness = sapling::IncrementalWitness::fromTree(tree);
    auto data = SaplingNoteData::from_scanned(extfvk, output);
    data.witnesses.assign(witnesses, data.witnesses.front());
    return data;
}

}  // namespace lightwallet::test
