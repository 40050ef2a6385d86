#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The kind of a property-list value.
enum class PlistType {
    PLIST_NONE,  // a missing value (lookups that find nothing)
    PLIST_DICTIONARY,
    PLIST_ARRAY,
    PLIST_STRING,
    PLIST_REAL,
    PLIST_INTEGER,
    PLIST_BOOLEAN,
    PLIST_DATA,
    PLIST_DATE,
};

// One value of an Apple XML property list. Immutable once parsed, so a parsed list can be
// shared between threads. The accessors are forgiving because particle files disagree on
// element types: numbers read from real, integer, string or bool elements, bools from
// true/false or any number.
class PlistValue final {
  public:
    PlistValue() = default;

    PlistType type() const { return _type; }
    bool isNone() const { return _type == PlistType::PLIST_NONE; }
    bool isDictionary() const { return _type == PlistType::PLIST_DICTIONARY; }
    bool isArray() const { return _type == PlistType::PLIST_ARRAY; }
    bool isString() const { return _type == PlistType::PLIST_STRING; }
    bool isReal() const { return _type == PlistType::PLIST_REAL; }
    bool isInteger() const { return _type == PlistType::PLIST_INTEGER; }
    bool isBool() const { return _type == PlistType::PLIST_BOOLEAN; }
    bool isData() const { return _type == PlistType::PLIST_DATA; }
    bool isDate() const { return _type == PlistType::PLIST_DATE; }
    // Whether asDouble() has a number to give (real, integer, bool or numeric string).
    bool hasNumber() const { return _hasNumber; }

    // The number this value holds, or def (empty or non-numeric text, containers, data).
    double asDouble(double def = 0.0) const { return _hasNumber ? _number : def; }
    float asFloat(float def = 0.0f) const;
    // The number truncated towards zero and clamped to the int range, or def.
    int asInt(int def = 0) const;
    // true/false; a number is true when non-zero; a string "true"/"yes" (any case) or a
    // non-zero number; otherwise def.
    bool asBool(bool def = false) const;
    // The text of a string, date, real or integer element as written, "true"/"false" for a
    // bool; "" for containers and data.
    const std::string& asString() const { return _text; }
    // The decoded bytes of a data element (empty for others).
    const std::vector<uint8_t>& asData() const { return _data; }

    // Number of elements of an array or entries of a dictionary (0 for others).
    std::size_t size() const { return _items.size(); }
    // Element i of an array (or the value of entry i of a dictionary); a none value when out
    // of range.
    const PlistValue& at(std::size_t i) const;
    // Key of dictionary entry i, in file order ("" when out of range).
    const std::string& keyAt(std::size_t i) const;
    // The value under key in a dictionary, or null (also for non-dictionaries). A key repeated
    // in the file gives its last value.
    const PlistValue* find(std::string_view key) const;
    // The value under key, or a none value.
    const PlistValue& operator[](std::string_view key) const;

    // Shorthands for find(key) with the accessors above.
    float floatForKey(std::string_view key, float def = 0.0f) const;
    int intForKey(std::string_view key, int def = 0) const;
    bool boolForKey(std::string_view key, bool def = false) const;
    std::string stringForKey(std::string_view key, const std::string& def = "") const;

  private:
    friend class PlistBuilder;

    PlistType _type = PlistType::PLIST_NONE;
    bool _hasNumber = false;
    double _number = 0.0;
    std::string _text;
    std::vector<uint8_t> _data;
    std::vector<PlistValue> _items;      // array elements or dictionary values
    std::vector<std::string> _keys;      // dictionary keys, parallel to _items
    std::vector<uint32_t> _sortedIndex;  // dictionary: indices of _items ordered by key
};

// Parses the property list in the file at path. Null (and one error log line naming the file
// and the problem) when it cannot be read or is malformed. Safe to call from any thread.
std::shared_ptr<const PlistValue> parsePlistFile(const std::string& path);

// Parses property-list XML text; nameForLog names it in the error line.
std::shared_ptr<const PlistValue> parsePlistString(std::string_view text,
                                                   const std::string& nameForLog);

}  // namespace engine
