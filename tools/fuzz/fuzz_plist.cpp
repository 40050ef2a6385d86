// Feeds arbitrary bytes to the property-list parser and walks what it accepts.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"

namespace {

// Recurses once per nesting level of the parsed tree; an abort is what the fuzzer reports as a
// crash.
void walk(const engine::PlistValue& value) {
    const float f = value.asFloat(1.0f);
    // The fallback is finite, so an infinity or NaN here can only have come from the parsed value.
    if (!std::isfinite(f)) std::abort();
    (void)value.asInt(1);
    (void)value.asBool(true);
    (void)value.asString().size();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value.isDictionary()) {
            const engine::PlistValue* found = value.find(value.keyAt(i));
            if (!found || found->isNone()) std::abort();
        }
        walk(value.at(i));
    }
    // One past the end must read as none; for a value of size 0 this asks for index 0.
    if (!value.at(value.size()).isNone()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const char*) {});
    return 0;
}

// The bytes carry no terminating zero, so the view passes their length along; rejected input is a
// normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto root = engine::parsePlistString(text, "fuzz.plist");
    if (root) walk(*root);
    return 0;
}
