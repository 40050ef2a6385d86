#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The bytes that base64 text stands for (standard alphabet; whitespace skipped; the final
// padding may be left out). Nothing when the text holds any other character or is cut short.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

// The padded base64 text of bytes.
std::string base64Encode(const uint8_t* bytes, std::size_t size);

// What inflateData() made of its input.
enum class InflateStatus {
    INFLATE_OK,         // the whole stream was inflated
    INFLATE_CORRUPT,    // not a zlib or gzip stream, damaged or cut short
    INFLATE_TOO_LARGE,  // the output would exceed the caller's limit
};

// Inflates one zlib or gzip stream (the header decides) into out, which is replaced. At most
// maxOutput bytes are produced, so a small crafted input cannot exhaust memory.
InflateStatus inflateData(const uint8_t* data, std::size_t size, std::size_t maxOutput,
                          std::vector<uint8_t>& out);

}  // namespace engine
