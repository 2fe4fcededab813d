#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentara::security {

// Overwrites the bytes with zeros in a way the compiler may not drop (sodium_memzero).
void secureWipe(void* data, std::size_t length);
// Wipes a string's bytes and empties it.
void secureWipe(std::string& text);

// The 64-bit FNV-1a hash with the program's own start value 1469598103934665603 (not the
// standard offset basis); vault file names on disk depend on it.
std::uint64_t programFnv1a(std::string_view bytes);

// The wallet passphrase sealed under a key derived from a 4-8 digit PIN (Argon2id, 256 MiB),
// one file per wallet file in the program folder. The object holds only the vault id: every
// call opens the file afresh, so a copy made for a worker job keeps naming the wallet it was
// made for, whatever wallet switch happens meanwhile.
//
// Version 2 files seal the passphrase padded (ISO/IEC 7816-4) to a multiple of 256 bytes, so
// the file's size does not tell the passphrase's length; version 1 files (the passphrase as it
// is) still open, and are sealed again as version 2 the first time they do.
class SecureVault {
public:
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kNonceBytes = 24;
    static constexpr std::size_t kHeaderBytes = 1 + kSaltBytes + kNonceBytes;  // 41
    static constexpr std::size_t kMinFileBytes = kHeaderBytes + 16 + 1;         // 58, version 1
    static constexpr std::size_t kPadBlock = 256;
    static constexpr std::size_t kPaddedFileBytes = kHeaderBytes + 16 + kPadBlock;  // 313 up to 255 bytes
    // PINs shorter than this are accepted (4 to 8 digits are valid) but a stolen vault file
    // gives them up within hours: the dialogs say so.
    static constexpr std::size_t kRecommendedPinLength = 6;

    explicit SecureVault(const std::string& walletFile);

    // Recomputes the id for a wallet file (a completed wallet switch).
    void vaultIdFor(const std::string& walletFile);
    const std::string& vaultId() const { return vault_id_; }
    std::string vaultPath() const;
    bool exists() const;

    static bool isValidPin(const std::string& pin);
    // A valid PIN of fewer than kRecommendedPinLength digits.
    static bool isShortPin(const std::string& pin);
    // "" for "" and "wallet.dat", else the sanitised name cut to 48, "-" and the hash's low 32 bits.
    static std::string idForWalletFile(const std::string& walletFile);

    bool store(const std::string& pin, const std::string& passphrase) const;
    // On false `passphrase` is left as it was.
    bool retrieve(const std::string& pin, std::string& passphrase) const;
    bool changePin(const std::string& oldPin, const std::string& newPin) const;
    // Zero-fills and deletes the file (a regular file only; a link is removed, never followed).
    bool remove() const;
    static bool deriveKey(const std::string& pin, const unsigned char* salt, std::size_t saltLength, unsigned char* key,
                          std::size_t keyLength);

private:
    std::string vault_id_;
};

}  // namespace zentara::security
