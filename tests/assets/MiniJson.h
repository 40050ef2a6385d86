/*
 * A recursive descent parser that turns a text into a tree of Value nodes. One cursor runs forward
 * through the text, and each helper moves it past what it accepts; value() calls itself for nested
 * items. After a failure the output may be partly filled, so it is meant to be used only when
 * parse() returned true.
 */
#pragma once

// Just enough JSON to read the asset manifest and atlas lists in tests.
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

// The type tells which one of the other fields the parser filled; the rest keep their defaults.
struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object;  // in file order

    // With duplicate keys the first in file order wins. The pointer leads into this object's
    // vector, so changing the vector can invalidate it.
    const Value* find(const std::string& key) const {
        for (const auto& [k, v] : object) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

class Parser {
  public:
    explicit Parser(const std::string& text) : _s(text) {}
    // Only white space may follow the value: "{} x" stops at index 3 of 4 and is rejected. The
    // cursor is not reset, so each parser serves one parse, into a fresh Value.
    bool parse(Value& out) {
        bool ok = value(out);
        skip();
        return ok && _i == _s.size();
    }

  private:
    void skip() {
        // The cast matters because isspace is undefined for negative char values, which UTF-8
        // bytes can be.
        while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i])))
            ++_i;
    }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (_s.compare(_i, n, word) != 0) return false;
        _i += n;
        return true;
    }
    bool str(std::string& out) {
        // At the end of the text this reads the string's terminating null, so it simply fails to
        // match.
        if (_s[_i] != '"') return false;
        ++_i;
        while (_i < _s.size() && _s[_i] != '"') {
            // Skipping the backslash makes the next character plain content, so an escaped quote
            // does not end the string.
            if (_s[_i] == '\\' && _i + 1 < _s.size()) ++_i;
            out += _s[_i++];
        }
        if (_i >= _s.size()) return false;
        ++_i;
        return true;
    }
    bool value(Value& v) {
        skip();
        if (_i >= _s.size()) return false;
        char c = _s[_i];
        if (c == '{') {
            v.type = Value::Type::Object;
            ++_i;
            skip();
            // An empty object must return here, since the loop below insists on a key.
            if (_s[_i] == '}') return ++_i, true;
            while (true) {
                skip();
                std::string key;
                if (!str(key)) return false;
                skip();
                if (_s[_i++] != ':') return false;
                Value item;
                if (!value(item)) return false;
                v.object.emplace_back(std::move(key), std::move(item));
                skip();
                if (_s[_i] == ',') {
                    ++_i;
                    continue;
                }
                return _s[_i++] == '}';
            }
        }
        if (c == '[') {
            v.type = Value::Type::Array;
            ++_i;
            skip();
            if (_s[_i] == ']') return ++_i, true;
            while (true) {
                Value item;
                if (!value(item)) return false;
                v.array.push_back(std::move(item));
                skip();
                if (_s[_i] == ',') {
                    ++_i;
                    continue;
                }
                return _s[_i++] == ']';
            }
        }
        if (c == '"') {
            v.type = Value::Type::String;
            return str(v.string);
        }
        if (literal("true")) return v.type = Value::Type::Bool, v.boolean = true, true;
        if (literal("false")) return v.type = Value::Type::Bool, true;
        // Type is left alone because a fresh Value is already Null.
        if (literal("null")) return true;
        size_t end = 0;
        v.type = Value::Type::Number;
        v.number = std::stod(_s.substr(_i, 32), &end);
        // For "12.5," stod reports 4 characters used, which leaves the cursor on the comma for the
        // caller.
        _i += end;
        return end > 0;
    }
    // Held by reference, so the text must outlive the parser.
    const std::string& _s;
    size_t _i = 0;
};

}  // namespace minijson
