// engine/storage/Seal.hpp — sealing guarded integers with authenticated encryption.
//
// Internal to engine/storage. A sealed value is nonce (24 bytes) + ciphertext of the 4-byte
// little-endian integer + tag (16 bytes), made with XChaCha20-Poly1305 (IETF). The associated data
// is the key name followed by the schema version, so a sealed value opens only under the key name
// and schema it was sealed for: an altered, truncated or moved value fails to open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::seal {

inline constexpr std::size_t key_size = 32;
using Key = std::array<unsigned char, key_size>;

void init();          // initialises the crypto library once; throws std::runtime_error if it cannot
Key random_key();     // a fresh key from the system's secure generator
void wipe(Key& key);  // zeroes the key in a way the compiler keeps

// A sealed value for `name` with a fresh random nonce.
std::vector<unsigned char> seal_int(const Key& key, std::string_view name, std::int32_t value,
                                    std::uint32_t schema_version);
// The integer sealed for `name`; empty when the bytes were altered, truncated or sealed for
// another name, schema or key.
std::optional<std::int32_t> open_int(const Key& key, std::string_view name, std::span<const unsigned char> sealed,
                                     std::uint32_t schema_version);

}  // namespace engine::seal
