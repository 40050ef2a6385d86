#pragma once

#include <string_view>

namespace engine {

// ASCII white space, as the file formats we read define it.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// s without leading and trailing white space.
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads the whole of text (no white space) as a finite decimal number: an optional '-',
// digits with an optional fraction, an optional exponent. Anything else, and numbers out of
// the double range, give false. (Not every C++ library has from_chars for doubles.)
bool parseDecimal(std::string_view text, double& out);

}  // namespace engine
