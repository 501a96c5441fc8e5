#pragma once
// A small, strict JSON reader for the lines the game writes itself (snapshots). Numbers keep their
// literal text, so each field can be converted at its own width (float, int32, double).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace record {

struct JsonMember;

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  std::string text;                // a number's literal, a string's characters
  std::vector<JsonValue> items;    // an array's elements
  std::vector<JsonMember> fields;  // an object's members in their order

  // The member called name, or nullptr (also when this is not an object).
  const JsonValue* Find(std::string_view name) const;
};

// One member of an object: its name and its value.
struct JsonMember {
  std::string first;
  JsonValue second;
};

// Parses text as exactly one JSON value (surrounding white space allowed). On a fault returns false
// with error naming the column and the problem; duplicate keys and nesting deeper than 16 are faults.
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

}  // namespace record
