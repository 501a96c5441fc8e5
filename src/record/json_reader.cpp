/*
 * Parses one JSON text by recursive descent: Reader walks a string_view with a single cursor, and
 * Value looks at the first character to choose Object, Array, String, Number or a literal word,
 * each filling the JsonValue it is given. At the first fault a method records a short problem and
 * returns false, which unwinds every caller; Document then turns the cursor into a 1-based column.
 * Numbers keep their source text, and objects keep their members in order.
 */
#include "record/json_reader.h"

#include <cctype>

namespace record {
namespace {

// The top value has depth 0, so any value at depth 17 fails, even a plain number.
constexpr int kMaxDepth = 16;  // a snapshot nests three deep; anything far deeper is damage

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // For "[1,]" the cursor stops on ']' at index 3, so error reads "column 4: not a JSON value".
  bool Document(JsonValue& out, std::string& error) {
    bool ok = Value(out, 0);
    if (ok) {
      SkipSpace();
      if (at_ != s_.size()) ok = Fail("text after the value");
    }
    if (!ok) error = "column " + std::to_string(at_ + 1) + ": " + problem_;
    return ok;
  }

 private:
  bool Fail(const char* problem) {
    problem_ = problem;
    return false;
  }
  void SkipSpace() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  bool Eat(char c) {
    SkipSpace();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Matches w exactly, without skipping space; substr clamps at the end, so a short tail simply
  // fails to match.
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  // True only when at least one digit was consumed, which is how Number rejects "1." and "1e".
  bool Digits() {
    const size_t start = at_;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    return at_ > start;
  }

  bool Value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    SkipSpace();
    if (at_ >= s_.size()) return Fail("a value is missing");
    const char c = s_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.type = JsonValue::Type::kString;
      return String(out.text);
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return Number(out);
    if (Word("null")) {
      out.type = JsonValue::Type::kNull;
      return true;
    }
    // A bool keeps its word as text, so readers compare text with "true".
    for (const char* word : {"true", "false"}) {
      if (Word(word)) {
        out.type = JsonValue::Type::kBool;
        out.text = word;
        return true;
      }
    }
    return Fail("not a JSON value");
  }

  bool Object(JsonValue& out, int depth) {
    out.type = JsonValue::Type::kObject;
    // Steps over the '{' that Value has already seen.
    ++at_;
    // Eat skips space first, so "{ }" is an empty object.
    if (Eat('}')) return true;
    do {
      SkipSpace();
      std::string name;
      // Checked here because String assumes the cursor sits on an opening quote.
      if (at_ >= s_.size() || s_[at_] != '"') return Fail("a key in quotes is missing");
      if (!String(name)) return false;
      // Find is a linear search, so an object with n keys costs about n*n/2 comparisons.
      if (out.Find(name)) return Fail("a key appears twice");
      if (!Eat(':')) return Fail("':' is missing after a key");
      // The member is pushed before its value is parsed so the value is built in place.
      out.fields.push_back(JsonMember{std::move(name), JsonValue()});
      if (!Value(out.fields.back().second, depth + 1)) return false;
    } while (Eat(','));
    // A trailing comma as in {"a":1,} fails earlier, at the check for a key in quotes.
    return Eat('}') || Fail("',' or '}' is missing");
  }

  bool Array(JsonValue& out, int depth) {
    out.type = JsonValue::Type::kArray;
    ++at_;
    if (Eat(']')) return true;
    do {
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
    } while (Eat(','));
    return Eat(']') || Fail("',' or ']' is missing");
  }

  // Plain characters and the short escapes; the game never writes \u escapes.
  bool String(std::string& out) {
    // Steps over the opening quote; on success the cursor ends just past the closing one.
    ++at_;
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character falls through to the not-closed fault.
      if (at_ >= s_.size()) break;
      const char e = s_[at_++];
      // Each escape letter in kFrom maps to the character at the same index of kTo: 'n' at index 5
      // gives a newline.
      static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
      const size_t k = kFrom.find(e);
      if (k == std::string_view::npos) return Fail("an unsupported escape in a string");
      out += kTo[k];
    }
    return Fail("a string is not closed");
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(JsonValue& out) {
    const size_t start = at_;
    // Value calls Number only when a character is there, so this read is in range.
    if (s_[at_] == '-') ++at_;
    // A leading 0 takes no more digits: "01" stops after the 0, and Document reports text after
    // the value at column 2.
    if (at_ < s_.size() && s_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return Fail("a number has no digits");
    }
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      if (!Digits()) return Fail("a number has no digits after the point");
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!Digits()) return Fail("a number has no digits in its exponent");
    }
    out.type = JsonValue::Type::kNumber;
    // The literal is kept verbatim, for example "-1.5e3".
    out.text = std::string(s_.substr(start, at_ - start));
    return true;
  }

  std::string_view s_;
  size_t at_ = 0;
  const char* problem_ = "";
};

}  // namespace

// Returns the first match in member order; a non-object has no fields and returns nullptr.
const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return &value;
  return nullptr;
}

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
  // Reset first so nothing from an earlier parse remains; on failure out holds what was parsed up
  // to the fault.
  out = JsonValue();
  return Reader(text).Document(out, error);
}

}  // namespace record
