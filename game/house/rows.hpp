#pragma once
// Reading the house's data files: each file holds one list of rows under the
// file's own name ("items.json": {"items": [...]}), and every row is an
// object read field by field. Every problem names the file, the row (from 1)
// and the field: "FILE: row N: FIELD: what is wrong"; a field of a row
// inside a row reads "stages[2].rest".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "house/fact.hpp"
#include "state/my_var.hpp"

namespace velmoss {

class Row {
 public:
  Row(std::string file, int number, const nlohmann::json& value, std::vector<std::string>& problems,
      std::string prefix = {})
      : file_(std::move(file)), number_(number), value_(value), problems_(problems), prefix_(std::move(prefix)) {}

  const std::string& file() const { return file_; }
  int number() const { return number_; }
  // "FILE: row N"
  std::string where() const;
  void fail(std::string_view field, const std::string& what) const;

  bool has(const char* field) const { return value_.contains(field); }
  // Refuses every field but these.
  void only(std::initializer_list<const char*> fields) const;

  // A text; "" (and a problem when `required`) when it is missing or no text.
  std::string text(const char* field, bool required = false) const;
  // A text or a list of texts; empty when missing.
  std::vector<std::string> texts(const char* field) const;
  // true or false; `otherwise` when missing.
  bool flag(const char* field, bool otherwise = false) const;
  // A whole number from `min` to `max`.
  std::optional<int> whole(const char* field, int min, int max) const;
  // A list of whole numbers, each from `min` to `max`.
  std::vector<int> wholes(const char* field, int min, int max) const;

  // A field of the progress record named by the text at `field`: a flag
  // (a boolean field), a whole-number field, or a fact (either: a flag set,
  // a piece field at 1). Null / empty when missing (a problem when
  // `required`) or when the name names no such field (always a problem).
  bool MyVar::*recordFlag(const char* field, bool required = false) const;
  int MyVar::*recordCount(const char* field, bool required = false) const;
  Fact fact(const char* field, bool required = false) const;
  // A fact or a list of facts.
  std::vector<Fact> facts(const char* field) const;
  // The same for a name given directly (a field's list element, say).
  Fact factNamed(std::string_view field, const std::string& name) const;

  // The rows of a list of objects under `field`, each read as a row of its own
  // whose fields read "field[i].name".
  void eachRow(const char* field, const std::function<void(const Row&)>& fn) const;
  // The row an object under `field` is read as ("field.name").
  std::optional<Row> object(const char* field) const;

  const nlohmann::json& value() const { return value_; }

 private:
  std::string name(std::string_view field) const { return prefix_ + std::string(field); }
  std::string file_;
  int number_;
  const nlohmann::json& value_;
  std::vector<std::string>& problems_;
  std::string prefix_;
};

// Reads the list of rows of one house file, `dir/NAME.json` under the key
// NAME. A file that is not there holds no rows; one that cannot be read, is
// not JSON or holds anything else is a problem. Calls `fn` on every row that
// is an object.
void readRows(const std::string& dir, const std::string& name, std::vector<std::string>& problems,
              const std::function<void(const Row&)>& fn);

// The name of a field of the record from its member, for messages and
// listings ("" for none).
std::string_view fieldName(bool MyVar::*flag);
std::string_view fieldName(int MyVar::*count);
std::string factName(const Fact& f);

}  // namespace velmoss
