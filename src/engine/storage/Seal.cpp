/*
 * Packs a 32-bit integer into a byte string that carries its own nonce and tag, and unpacks it
 * again. The name and schema version are not stored in the result: both directions rebuild them as
 * associated data, so the caller must pass the same pair to open a value. init() has to succeed
 * before sealing or opening; of the other functions, only random_key() calls it.
 */
#include "engine/storage/Seal.hpp"

#include <sodium.h>

#include <stdexcept>

namespace engine::seal {
namespace {

constexpr std::size_t nonce_size = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t tag_size = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t plain_size = sizeof(std::int32_t);
// 24 + 4 + 16 = 44 bytes, whatever the integer.
constexpr std::size_t sealed_size = nonce_size + plain_size + tag_size;
static_assert(key_size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

std::vector<unsigned char> associated_data(std::string_view name, std::uint32_t schema_version) {
    // The version has a fixed width at the end, so no two (name, version) pairs give the same bytes.
    std::vector<unsigned char> ad(name.begin(), name.end());
    // Lowest byte first: version 1 after the name "ab" gives 61 62 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) ad.push_back(static_cast<unsigned char>(schema_version >> shift));
    return ad;
}

}  // namespace

void init() {
    // The static keeps the first outcome, so a failed start throws again on each later call.
    // sodium_init() returns 1 when already initialised, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("the crypto library could not be initialised");
}

Key random_key() {
    init();
    Key key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

void wipe(Key& key) { sodium_memzero(key.data(), key.size()); }

std::vector<unsigned char> seal_int(const Key& key, std::string_view name, std::int32_t value,
                                    std::uint32_t schema_version) {
    // Shifts work on the unsigned pattern, so negatives survive: -2 is stored as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char plain[plain_size] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                             static_cast<unsigned char>(bits >> 16),
                                             static_cast<unsigned char>(bits >> 24)};
    const auto ad = associated_data(name, schema_version);
    std::vector<unsigned char> sealed(sealed_size);
    // Repeating a nonce under one key would break the encryption, so even an unchanged value gets
    // a new one.
    randombytes_buf(sealed.data(), nonce_size);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonce_size, &written, plain, plain_size, ad.data(),
                                               ad.size(), nullptr, sealed.data(), key.data());
    return sealed;
}

std::optional<std::int32_t> open_int(const Key& key, std::string_view name, std::span<const unsigned char> sealed,
                                     std::uint32_t schema_version) {
    // Checked first, because a shorter input would make the size subtraction below wrap around,
    // and a longer one could overrun plain.
    if (sealed.size() != sealed_size) return std::nullopt;
    const auto ad = associated_data(name, schema_version);
    unsigned char plain[plain_size];
    unsigned long long read = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain, &read, nullptr, sealed.data() + nonce_size,
                                                   sealed.size() - nonce_size, ad.data(), ad.size(), sealed.data(),
                                                   key.data()) != 0)
        return std::nullopt;
    const std::uint32_t bits = std::uint32_t{plain[0]} | std::uint32_t{plain[1]} << 8 | std::uint32_t{plain[2]} << 16 |
                               std::uint32_t{plain[3]} << 24;
    sodium_memzero(plain, sizeof plain);
    return static_cast<std::int32_t>(bits);
}

}  // namespace engine::seal
