// The byte encoding our files and the state hash share: known bytes for known values (the formats
// on disk depend on them), round trips at the edges, and reads that fail without moving on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Bytes.hpp"

using namespace engine::bytes;

namespace bytes_test {

TEST(Bytes, KnownValuesGiveKnownBytesAndReadBackAtTheEdges) {
    std::vector<unsigned char> out;
    ByteWriter w(out);
    w.u32(0x11223344u);
    w.uv(300);  // 0xac 0x02
    w.sv(-1);   // zig-zag 1
    w.u64(0x0102030405060708ull);
    EXPECT_EQ(out, (std::vector<unsigned char>{0x44, 0x33, 0x22, 0x11, 0xac, 0x02, 0x01, 8, 7, 6, 5, 4, 3, 2, 1}));

    const std::uint64_t unsigned_edges[] = {0, 1, 127, 128, 16383, 16384, std::numeric_limits<std::uint64_t>::max()};
    const std::int64_t signed_edges[] = {
        0, -1, 1, -64, 64, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    std::string text;
    ByteWriter t(text);
    for (auto v : unsigned_edges) t.uv(v);
    for (auto v : signed_edges) t.sv(v);
    t.f32(-0.0f);
    ByteReader r(text);
    for (auto v : unsigned_edges) {
        std::uint64_t got = 1;
        ASSERT_TRUE(r.uv(got));
        EXPECT_EQ(got, v);
    }
    for (auto v : signed_edges) {
        std::int64_t got = 1;
        ASSERT_TRUE(r.sv(got));
        EXPECT_EQ(got, v);
    }
    float f = 1;
    ASSERT_TRUE(r.f32(f));
    EXPECT_TRUE(std::signbit(f));
    EXPECT_TRUE(r.at_end());
}

TEST(Bytes, AShortOrOverlongReadFailsAndLeavesTheReaderWhereItStood) {
    const std::vector<unsigned char> data = {0x05, 0, 0, 0, 'a', 'b', 0x80, 0x80};
    ByteReader r{std::span<const unsigned char>(data)};
    std::span<const unsigned char> sized;
    EXPECT_FALSE(r.sized_u32(sized));  // says 5 bytes, holds 4
    EXPECT_EQ(r.offset(), 0u);
    std::uint64_t v = 0;
    std::uint32_t u = 0;
    ASSERT_TRUE(r.u32(u));
    std::span<const unsigned char> two;
    ASSERT_TRUE(r.take(2, two));
    EXPECT_FALSE(r.uv(v));  // continuation bytes run into the end
    EXPECT_EQ(r.offset(), 6u);
    const std::vector<unsigned char> overlong(11, 0x80);
    ByteReader o{std::span<const unsigned char>(overlong)};
    EXPECT_FALSE(o.uv(v));
    EXPECT_EQ(o.offset(), 0u);
}

}  // namespace bytes_test
