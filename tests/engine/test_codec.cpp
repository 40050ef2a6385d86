#include <gtest/gtest.h>

#include <zlib.h>

#include "engine/io/Codec.h"

namespace {

using engine::InflateStatus;

std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(CodecTest, Base64DecodesSkippingWhitespaceAndRejectsBadText) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", ""},
        {"SGVsbG8=", "Hello"},
        {" SG\nVs\r\n\tbG8= ", "Hello"},
        {"SGVsbG8", "Hello"},  // padding left out
        {"SGVsbA==", "Hell"},
        {"SGVsbA", "Hell"},
        {"AAECAwQF", std::string("\0\1\2\3\4\5", 6)},
        {"+/+/", "\xfb\xff\xbf"},
        {"SGVsbG8*", std::nullopt},
        {"SGVsb", std::nullopt},     // a lone sextet
        {"SGVsbA=", std::nullopt},   // half the padding
        {"SGVs=bG8", std::nullopt},  // data after padding
        {"====", std::nullopt},
        {"SGVsbG8==", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = engine::base64Decode(c.text);
        if (!c.expected) {
            EXPECT_FALSE(decoded) << c.text;
            continue;
        }
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, bytesOf(*c.expected)) << c.text;
    }
    const auto bytes = bytesOf(std::string("\0\xff\x10 binary", 10));
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const auto roundTrip = engine::base64Decode(engine::base64Encode(bytes.data(), n));
        ASSERT_TRUE(roundTrip);
        EXPECT_EQ(*roundTrip, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    }
}

std::vector<uint8_t> compress(const std::vector<uint8_t>& raw, int windowBits) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&s, raw.size()) + 32);
    s.next_in = const_cast<Bytef*>(raw.data());
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

TEST(CodecTest, InflatesZlibAndGzipWithinTheLimit) {
    std::vector<uint8_t> raw(200000);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i * 7 / 3);
    for (int windowBits : {15, 15 + 16}) {  // zlib, gzip
        const auto packed = compress(raw, windowBits);
        std::vector<uint8_t> out;
        EXPECT_EQ(engine::inflateData(packed.data(), packed.size(), raw.size(), out),
                  InflateStatus::INFLATE_OK);
        EXPECT_EQ(out, raw);
        EXPECT_EQ(engine::inflateData(packed.data(), packed.size(), raw.size() - 1, out),
                  InflateStatus::INFLATE_TOO_LARGE);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(engine::inflateData(packed.data(), packed.size() - 5, raw.size(), out),
                  InflateStatus::INFLATE_CORRUPT);
        auto damaged = packed;
        damaged[damaged.size() - 2] ^= 0x55;  // the trailer: the body inflates, the check fails
        EXPECT_EQ(engine::inflateData(damaged.data(), damaged.size(), raw.size(), out),
                  InflateStatus::INFLATE_CORRUPT);
    }
    // A bomb: 16 MiB of zeros packs into a few kilobytes; the limit stops it early.
    const auto bomb = compress(std::vector<uint8_t>(16u << 20), 15);
    std::vector<uint8_t> out;
    EXPECT_EQ(engine::inflateData(bomb.data(), bomb.size(), 1u << 20, out),
              InflateStatus::INFLATE_TOO_LARGE);
    const uint8_t notCompressed[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(engine::inflateData(notCompressed, sizeof notCompressed, 100, out),
              InflateStatus::INFLATE_CORRUPT);
    EXPECT_EQ(engine::inflateData(nullptr, 0, 100, out), InflateStatus::INFLATE_CORRUPT);
}

}  // namespace
