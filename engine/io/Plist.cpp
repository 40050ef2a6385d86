/*
 * Parses property list XML into a tree of PlistValue objects and answers typed lookups on it. The
 * parse functions load the XML, pick the single top value and let PlistBuilder fill the tree
 * recursively; a problem anywhere discards the whole tree, is logged and gives a null pointer.
 * Containers keep their entries in file order, and dictionaries add a sorted index for searching.
 * Lookups do not fail: a miss returns a shared empty value or the caller's default.
 */
#include "engine/io/Plist.h"
#include "engine/io/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
constexpr int MAX_DEPTH = 128;
// The extra option keeps whitespace that is an element's only content, so a <string> holding one
// space does not turn into an empty one.
constexpr unsigned XML_OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The whole text is one finite decimal number (optional sign, fraction, exponent).
bool parseNumber(std::string_view text, double& out) {
    text = trim(text);
    // The plus sign is removed before parseDecimal() sees the text. A second sign is refused here,
    // otherwise "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return parseDecimal(text, out);
}

// Only a is folded, and only for ASCII letters, so b must be given in lower case.
bool equalsIgnoreCase(std::string_view a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// One shared object lets lookups return a reference even on a miss, so chained calls such as
// value["a"]["b"] work when "a" does not exist.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

// Turns the XML tree into values; the first problem found is kept in error.
class PlistBuilder {
  public:
    std::string error;

    // Fills out from one element and calls itself through buildArray() and buildDictionary() for
    // nested ones. The top value has depth 0, so depth 128 is still accepted and 129 fails. On
    // false, out may be partly filled and must be dropped.
    bool build(pugi::xml_node node, PlistValue& out, int depth) {
        if (depth > MAX_DEPTH) return fail("nesting deeper than " + std::to_string(MAX_DEPTH));
        const std::string_view name = node.name();
        if (name == "dict") return buildDictionary(node, out, depth);
        if (name == "array") return buildArray(node, out, depth);
        if (name == "true" || name == "false") {
            // Whitespace inside the element is tolerated; other text or a child element is an
            // error.
            if (!isEmptyElement(node)) return fail("<" + std::string(name) + "> with content");
            out._type = PlistType::PLIST_BOOLEAN;
            // A boolean also carries a number and its name as text, so asInt() gives 1 or 0 and
            // asBool() needs no case of its own.
            out._hasNumber = true;
            out._number = name == "true" ? 1.0 : 0.0;
            out._text = std::string(name);
            return true;
        }
        std::string text;
        // From here on only elements with plain text are expected, so a nested element is reported
        // before the name is examined.
        if (!collectText(node, text)) return false;
        if (name == "string") {
            out._type = PlistType::PLIST_STRING;
            // A string that reads as a number answers the numeric accessors too: "12" gives 12
            // from asInt(). This has to come before the text is moved away.
            out._hasNumber = parseNumber(text, out._number);
            out._text = std::move(text);
            return true;
        }
        if (name == "real" || name == "integer") {
            // Empty or odd numeric text occurs in particle files: keep it, asFloat() gives the
            // caller's default.
            out._type = name == "real" ? PlistType::PLIST_REAL : PlistType::PLIST_INTEGER;
            out._hasNumber = parseNumber(text, out._number);
            out._text = std::string(trim(text));
            return true;
        }
        if (name == "data") {
            // Line breaks and indentation in the data need no trimming, as the decoder skips
            // whitespace.
            auto bytes = base64Decode(text);
            if (!bytes) return fail("invalid base64 in <data>");
            out._type = PlistType::PLIST_DATA;
            out._data = std::move(*bytes);
            return true;
        }
        if (name == "date") {
            out._type = PlistType::PLIST_DATE;
            out._text = std::string(trim(text));
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
    }

  private:
    bool fail(std::string message) {
        // Keeps the first message and always returns false, so callers can record a problem and
        // leave in one statement.
        if (error.empty()) error = std::move(message);
        return false;
    }

    static bool isWhitespaceText(pugi::xml_node child) {
        return (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
               trim(child.value()).empty();
    }

    static bool isEmptyElement(pugi::xml_node node) {
        for (pugi::xml_node child : node.children()) {
            if (!isWhitespaceText(child)) return false;
        }
        return true;
    }

    // Joins all text pieces, since CDATA sections are separate nodes: a<![CDATA[<b>]]> becomes
    // "a<b>".
    bool collectText(pugi::xml_node node, std::string& text) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                return fail("element <" + std::string(child.name()) + "> inside <" + node.name() +
                            ">");
            }
        }
        return true;
    }

    // Only elements may sit inside a container; whitespace between them is fine.
    bool checkStrayText(pugi::xml_node child, pugi::xml_node parent) {
        if (child.type() == pugi::node_element || isWhitespaceText(child)) return true;
        // Nodes that are neither text nor elements pass, and the callers skip them.
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) return true;
        return fail("text inside <" + std::string(parent.name()) + ">");
    }

    bool buildArray(pugi::xml_node node, PlistValue& out, int depth) {
        out._type = PlistType::PLIST_ARRAY;
        for (pugi::xml_node child : node.children()) {
            if (!checkStrayText(child, node)) return false;
            if (child.type() != pugi::node_element) continue;
            // The reference to the new item stays valid during the recursion, because the nested
            // call grows the child's own list and not this one.
            out._items.emplace_back();
            if (!build(child, out._items.back(), depth + 1)) return false;
        }
        return true;
    }

    bool buildDictionary(pugi::xml_node node, PlistValue& out, int depth) {
        out._type = PlistType::PLIST_DICTIONARY;
        // Switches between expecting a key and expecting its value. Each key is followed by
        // exactly one value, which keeps _keys[i] and _items[i] paired.
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (!checkStrayText(child, node)) return false;
            if (child.type() != pugi::node_element) continue;
            const bool isKey = std::strcmp(child.name(), "key") == 0;
            if (!haveKey) {
                if (!isKey) {
                    return fail("<" + std::string(child.name()) + "> where <dict> needs a <key>");
                }
                std::string key;
                if (!collectText(child, key)) return false;
                out._keys.push_back(std::move(key));
                haveKey = true;
                continue;
            }
            // Two keys in a row: the earlier one was left without a value.
            if (isKey) return fail("<key>" + out._keys.back() + "</key> has no value");
            out._items.emplace_back();
            if (!build(child, out._items.back(), depth + 1)) return false;
            haveKey = false;
        }
        // The same problem at the end of the dictionary, where no further element would reveal it.
        if (haveKey) return fail("<key>" + out._keys.back() + "</key> has no value");
        // Sorts positions instead of entries, so at() and keyAt() still follow the file. Keys b,
        // a, b give the index 1, 0, 2; the stable sort keeps repeated keys in file order, which
        // find() depends on.
        out._sortedIndex.resize(out._items.size());
        for (uint32_t i = 0; i < out._sortedIndex.size(); ++i)
            out._sortedIndex[i] = i;
        std::stable_sort(out._sortedIndex.begin(), out._sortedIndex.end(),
                         [&out](uint32_t a, uint32_t b) { return out._keys[a] < out._keys[b]; });
        return true;
    }
};

float PlistValue::asFloat(float def) const {
    if (!_hasNumber) return def;
    // Converting a double outside float's range is undefined behaviour, so it is clamped first:
    // 1e300 becomes FLT_MAX.
    return static_cast<float>(std::clamp(_number, -double(FLT_MAX), double(FLT_MAX)));
}

int PlistValue::asInt(int def) const {
    if (!_hasNumber) return def;
    // Drops the fraction towards zero and then clamps: -2.7 gives -2 and 3e9 gives INT_MAX. Both
    // limits are exact as doubles, so the cast stays in range.
    return static_cast<int>(std::clamp(std::trunc(_number), double(INT_MIN), double(INT_MAX)));
}

// Words are tried first, in either case, and only for strings. Anything else goes by its number,
// so "1" is true, while "maybe" has none and gives def.
bool PlistValue::asBool(bool def) const {
    if (_type == PlistType::PLIST_STRING) {
        const std::string_view text = trim(_text);
        if (equalsIgnoreCase(text, "true") || equalsIgnoreCase(text, "yes")) return true;
        if (equalsIgnoreCase(text, "false") || equalsIgnoreCase(text, "no")) return false;
    }
    return _hasNumber ? _number != 0.0 : def;
}

const PlistValue& PlistValue::at(std::size_t i) const {
    return i < _items.size() ? _items[i] : noneValue();
}

const std::string& PlistValue::keyAt(std::size_t i) const {
    // Arrays have no keys, so this gives the empty string for them at any position.
    return i < _keys.size() ? _keys[i] : emptyString();
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (_type != PlistType::PLIST_DICTIONARY) return nullptr;
    // Past the last equal key, then one back: a repeated key yields its last value.
    const auto it = std::upper_bound(
        _sortedIndex.begin(), _sortedIndex.end(), key,
        [this](std::string_view k, uint32_t index) { return k < std::string_view(_keys[index]); });
    // No key is less than or equal to the one searched for, so there is no entry to step back to.
    if (it == _sortedIndex.begin()) return nullptr;
    const uint32_t index = *(it - 1);
    // The entry before the bound may be a smaller key: searching "c" among a and b lands on b, and
    // the comparison turns that into a miss.
    return _keys[index] == key ? &_items[index] : nullptr;
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* value = find(key);
    return value ? *value : noneValue();
}

float PlistValue::floatForKey(std::string_view key, float def) const {
    // A key whose value holds no number gives def just like a missing key, so callers cannot tell
    // the two apart here.
    return (*this)[key].asFloat(def);
}

int PlistValue::intForKey(std::string_view key, int def) const {
    return (*this)[key].asInt(def);
}

bool PlistValue::boolForKey(std::string_view key, bool def) const {
    return (*this)[key].asBool(def);
}

std::string PlistValue::stringForKey(std::string_view key, const std::string& def) const {
    const PlistValue* value = find(key);
    // Containers have no text of their own, so they give def as a missing key does.
    return value && !value->isNone() && !value->isDictionary() && !value->isArray()
               ? value->asString()
               : def;
}

std::shared_ptr<const PlistValue> parsePlistString(std::string_view text,
                                                   const std::string& nameForLog) {
    try {
        pugi::xml_document doc;
        // load_buffer() works on its own copy of the text, and the values copy what they keep, so
        // neither the text nor the document has to outlive this call.
        const pugi::xml_parse_result result =
            doc.load_buffer(text.data(), text.size(), XML_OPTIONS, pugi::encoding_auto);
        if (!result) {
            ENGINE_LOG_ERROR("plist %s: XML error at byte %lld: %s", nameForLog.c_str(),
                             static_cast<long long>(result.offset), result.description());
            return nullptr;
        }
        pugi::xml_node root = doc.document_element();
        // Without a <plist> wrapper the root element itself is taken as the value.
        pugi::xml_node object = root;
        if (std::strcmp(root.name(), "plist") == 0) {
            // Cleared so that it can show whether a value was found: still null after the loop
            // means none, already set inside it means a second one.
            object = pugi::xml_node();
            for (pugi::xml_node child : root.children()) {
                if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                    !trim(child.value()).empty()) {
                    ENGINE_LOG_ERROR("plist %s: text inside <plist>", nameForLog.c_str());
                    return nullptr;
                }
                if (child.type() != pugi::node_element) continue;
                if (object) {
                    ENGINE_LOG_ERROR("plist %s: <plist> holds more than one value",
                                     nameForLog.c_str());
                    return nullptr;
                }
                object = child;
            }
            if (!object) {
                ENGINE_LOG_ERROR("plist %s: <plist> holds no value", nameForLog.c_str());
                return nullptr;
            }
        }
        auto value = std::make_shared<PlistValue>();
        PlistBuilder builder;
        // The caller gets a complete tree or nothing; a partly built one is released on return.
        if (!builder.build(object, *value, 0)) {
            ENGINE_LOG_ERROR("plist %s: %s", nameForLog.c_str(), builder.error.c_str());
            return nullptr;
        }
        return value;
    } catch (const std::bad_alloc&) {
        ENGINE_LOG_ERROR("plist %s: out of memory", nameForLog.c_str());
        return nullptr;
    }
}

std::shared_ptr<const PlistValue> parsePlistFile(const std::string& path) {
    // An oversized file ends here too, since readFile() returns nothing for it.
    const std::optional<std::string> text = FileUtils::readFile(path);
    if (!text) {
        ENGINE_LOG_ERROR("plist %s: cannot read the file", path.c_str());
        return nullptr;
    }
    return parsePlistString(*text, path);
}

}  // namespace engine
