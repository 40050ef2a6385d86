/*
 * Converts between bytes and base64 text, and inflates compressed data under an output limit. The
 * decoder classifies each character through a table built at compile time and gathers sextets four
 * at a time, leaving a short last group to a separate step. The inflater feeds zlib in slices and
 * grows the output in steps, so memory follows what the stream really yields. A failure never
 * hands partial output to the caller.
 */
#include "engine/io/Codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>

namespace engine {
namespace {

constexpr int8_t NOT_BASE64 = -1;
constexpr int8_t WHITESPACE = -2;
constexpr int8_t PADDING = -3;
constexpr std::size_t INFLATE_CHUNK = 64 * 1024;  // bytes of output grown per step
constexpr int ZLIB_OR_GZIP_WINDOW = 15 + 32;      // 32: detect the header kind

// Sextet values are 0 to 63 and the markers are negative, so one signed lookup tells data from
// whitespace, padding and characters that are not allowed.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = NOT_BASE64;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        table[static_cast<uint8_t>(c)] = WHITESPACE;
    table[static_cast<uint8_t>('=')] = PADDING;
    return table;
}

constexpr std::array<int8_t, 256> DECODE_TABLE = makeDecodeTable();

}  // namespace

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    // An upper bound that also covers an unpadded tail: 6 characters reserve 6 bytes and decode to
    // 4.
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    int pending = 0;  // sextets in accumulator
    int padding = 0;
    for (char c : text) {
        // The cast matters where char is signed: a byte above 127 would otherwise give a negative
        // index.
        const int8_t v = DECODE_TABLE[static_cast<uint8_t>(c)];
        if (v == WHITESPACE) continue;
        if (v == NOT_BASE64) return std::nullopt;
        if (v == PADDING) {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        // Four sextets make 24 bits, first one highest. "TWFu" is 19, 22, 5, 46, which packs to
        // 0x4D616E and comes out as the bytes of "Man".
        accumulator = (accumulator << 6) | static_cast<uint32_t>(v);
        if (++pending == 4) {
            out.push_back(static_cast<uint8_t>(accumulator >> 16));
            out.push_back(static_cast<uint8_t>(accumulator >> 8));
            out.push_back(static_cast<uint8_t>(accumulator));
            accumulator = 0;
            pending = 0;
        }
    }
    // What is left is an incomplete group. Two sextets hold 12 bits, one byte plus 4 spare bits,
    // so "TQ==" gives 0x4D0 >> 4 = 0x4D. Three hold 18 bits, two bytes plus 2 spare. Padding must
    // be absent or exactly complete the group.
    switch (pending) {
        case 0:
            // Padding after full groups is refused, so "TWFu=" yields nothing, while empty text
            // yields an empty vector.
            if (padding != 0) return std::nullopt;
            break;
        case 2:
            if (padding != 0 && padding != 2) return std::nullopt;
            out.push_back(static_cast<uint8_t>(accumulator >> 4));
            break;
        case 3:
            if (padding != 0 && padding != 1) return std::nullopt;
            out.push_back(static_cast<uint8_t>(accumulator >> 10));
            out.push_back(static_cast<uint8_t>(accumulator >> 2));
            break;
        default:
            return std::nullopt;  // one sextet cannot make a byte
    }
    return out;
}

std::string base64Encode(const uint8_t* bytes, std::size_t size) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v =
            (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes remain. They are placed at the top of the 24 bits, so the unused low bits
    // of the last sextet are zero, and '=' fills the group to four characters: the single byte
    // 0x4D becomes "TQ==".
    if (size - i == 1) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

InflateStatus inflateData(const uint8_t* data, std::size_t size, std::size_t maxOutput,
                          std::vector<uint8_t>& out) {
    out.clear();
    z_stream stream{};
    if (inflateInit2(&stream, ZLIB_OR_GZIP_WINDOW) != Z_OK) return InflateStatus::INFLATE_CORRUPT;
    // Starts as corrupt, so the exits from the loop that set no status report a damaged or
    // truncated stream.
    InflateStatus status = InflateStatus::INFLATE_CORRUPT;
    std::size_t inputLeft = size;
    const uint8_t* input = data;
    std::size_t produced = 0;
    try {
        for (;;) {
            if (stream.avail_in == 0 && inputLeft > 0) {
                // zlib counts input in a uInt, so a larger buffer is handed over in several
                // slices.
                const std::size_t n = std::min<std::size_t>(inputLeft, UINT_MAX);
                stream.next_in = const_cast<Bytef*>(input);
                stream.avail_in = static_cast<uInt>(n);
                input += n;
                inputLeft -= n;
            }
            // One byte of room past the limit tells "exactly at the limit" from "over it".
            if (produced == out.size()) {
                const std::size_t room = maxOutput + 1 - produced;
                if (room == 0) {
                    status = InflateStatus::INFLATE_TOO_LARGE;
                    break;
                }
                // Grows by at most one chunk, and only once the buffer is full. With a limit of
                // 100 the buffer gets 101 bytes, and output reaching the last one proves the limit
                // was passed.
                out.resize(produced + std::min(room, INFLATE_CHUNK));
            }
            const std::size_t space = out.size() - produced;
            stream.next_out = out.data() + produced;
            stream.avail_out = static_cast<uInt>(std::min<std::size_t>(space, UINT_MAX));
            const uInt before = stream.avail_out;
            const int rc = inflate(&stream, Z_NO_FLUSH);
            // avail_out falls by the number of bytes written, so the difference is this call's
            // output.
            produced += before - stream.avail_out;
            if (produced > maxOutput) {
                status = InflateStatus::INFLATE_TOO_LARGE;
                break;
            }
            // Stops at the end of the first stream; input after it is not looked at.
            if (rc == Z_STREAM_END) {
                status = InflateStatus::INFLATE_OK;
                break;
            }
            // Z_BUF_ERROR: no progress possible, so the input ended before the stream did.
            if (rc != Z_OK) break;
            // All input is used and zlib still left output space free, so it has nothing more to
            // give and the stream is truncated. Had the space been full, more output could be
            // waiting and another round is needed.
            if (stream.avail_in == 0 && inputLeft == 0 && stream.avail_out != 0) break;
        }
    } catch (const std::bad_alloc&) {
        status = InflateStatus::INFLATE_TOO_LARGE;
    }
    // Outside the try block, so zlib's state is released after a failed allocation too.
    inflateEnd(&stream);
    if (status == InflateStatus::INFLATE_OK) {
        out.resize(produced);
    } else {
        out.clear();
    }
    return status;
}

}  // namespace engine
