#include "sapling/field/prime_field.h"

#include <sodium.h>

#include <cstdlib>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"

namespace sapling {
namespace detail {

void randomBytes(std::span<std::uint8_t> out) {
    // sodium_init is idempotent and thread-safe; a failure leaves no safe generator to use.
    static const bool ready = sodium_init() >= 0;
    if (!ready) std::abort();
    randombytes_buf(out.data(), out.size());
}

void secureZero(void* data, std::size_t size) { sodium_memzero(data, size); }

}  // namespace detail


}  // namespace sapling
