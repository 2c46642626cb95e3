// engine/storage/Body.hpp — one store's values packed into the single blob its row holds.
//
// Internal to engine/storage. A save keeps each store as one row, so a save that changes 100 keys
// rewrites one or two small rows (one page) instead of touching 100 index entries. Records follow
// each other with no padding, all integers little-endian:
//   plain   record: u32 key length, key bytes, u8 kind (0 = int, 1 = float), i32 value bits
//   guarded record: u32 key length, key bytes, u32 sealed length, sealed bytes (see Seal.hpp)
// A key appears at most once per body. Reading checks every length against the blob's end and
// every kind, so a blob edited from outside is found malformed, never read past its end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::body {

inline constexpr std::int64_t plain_row = 1;    // the store table's row of the plain store
inline constexpr std::int64_t guarded_row = 2;  // and of the guarded store

using Bytes = std::vector<unsigned char>;

void put_plain(Bytes& out, std::string_view key, std::uint8_t kind, std::int32_t bits);  // appends one record
void put_guarded(Bytes& out, std::string_view key, std::span<const unsigned char> sealed);

using PlainVisitor = std::function<void(std::string_view key, std::uint8_t kind, std::int32_t bits)>;
using GuardedVisitor = std::function<void(std::string_view key, std::span<const unsigned char> sealed)>;

// Calls `each` for every record in order. False when the blob is malformed (then `each` may have
// seen the records before the bad one).
bool read_plain(std::span<const unsigned char> blob, const PlainVisitor& each);
bool read_guarded(std::span<const unsigned char> blob, const GuardedVisitor& each);

}  // namespace engine::body
