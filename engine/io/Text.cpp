#include "engine/io/Text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips a run of digits; returns how many.
std::size_t skipDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - start;
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) {
    // Checked by hand first: strtod also takes white space, '+', hex, inf and nan.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (skipDigits(text, i) == 0) return false;
    }
    if (i != text.size()) return false;
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    if (errno == ERANGE && value != 0.0) return false;  // overflow; underflow reads as 0
    out = value;
    return true;
}

}  // namespace engine
