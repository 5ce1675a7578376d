// JSON written as it is made, into one line of text, with no document built first: what the
// scripted-play state is written with. The text is byte for byte what nlohmann-json's dump() (no
// indent, invalid UTF-8 replaced) writes for the same values: strings escaped as it escapes them
// (the control characters, '"' and '\\'; each ill-formed part of a UTF-8 sequence as U+FFFD),
// numbers with its own formatting, so that a reader of the state sees what it always saw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace snapsum {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The next member's name, in an object.
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view text);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Uint(std::uint64_t value);
    // A finite number as nlohmann writes a double (always with a point or an exponent: "1.0",
    // "0.25", "1e-06"); NaN and the infinities as null.
    JsonWriter& Double(double value);
    // The shortest decimal that reads back to `value` as a float, written as Double writes
    // that decimal read as a double ("0.1", not "0.10000000149011612"); NaN and the
    // infinities as null.
    JsonWriter& Float(float value);

    const std::string& text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    // A comma before a value or a member that follows another.
    void Next();
    // A value or a member just ended.
    void Ended() { follows_ = true; }

    std::string text_;
    bool follows_ = false;
};

}  // namespace snapsum
