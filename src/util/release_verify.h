#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace zentara::util {

using ChecksumMap = std::map<std::string, std::string>;  // file name -> 64 lower-case hex digits

// The miner's reading of release notes: lines "<64 hex digits> <file name> ...", the name as
// written (a leading "*" stays).
ChecksumMap parseChecksumList(const std::string& notes);
// The node's reading: on each line the first 64-digit token and the first token ending in
// ".zip" (lower-cased), in any order, between table bars or not.
ChecksumMap parseArchiveChecksumList(const std::string& notes);

std::string sha256Hex(const uint8_t* data, size_t length);

// An Ed25519 detached signature (base64 text, white space allowed, or the 64 raw bytes) over
// `message`, checked with a public key given as base64 of its 32 bytes.
bool verifyDetachedSignature(const uint8_t* message, size_t length, const std::string& signature,
                             const std::string& publicKeyBase64);

}  // namespace zentara::util
