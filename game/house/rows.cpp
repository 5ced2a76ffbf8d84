/*
 * Turns rows of JSON into checked values and collects what is wrong as messages while reading goes
 * on. readRows loads and parses one file, checks its outer shape and hands each object to the
 * caller as a Row. The Row's readers test the type, report through fail and give back an empty or
 * default value, so the caller can finish the row. Names of progress fields become members through
 * factNamed, and fieldName leads back from a member to its name. A Row refers to the JSON and the
 * problem list without owning them, so it must not outlive either.
 */
#include "house/rows.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/file_text.hpp"
#include "platform/core/scene_text.hpp"

namespace velmoss {

using nlohmann::json;

namespace {

// On one line, to fit a message. The replace handler matters: by default dump throws on text that
// is not valid UTF-8.
std::string shown(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string Row::where() const { return file_ + ": row " + std::to_string(number_); }

// Can be const because the problem list is held by reference. The field gets the row's prefix
// here, so callers pass the bare name.
void Row::fail(std::string_view field, const std::string& what) const {
  problems_.push_back(where() + ": " + name(field) + ": " + what);
}

// Reports each stray field and lets the reading go on.
void Row::only(std::initializer_list<const char*> fields) const {
  for (auto it = value_.begin(); it != value_.end(); ++it)
    if (std::none_of(fields.begin(), fields.end(), [&](const char* f) { return it.key() == f; }))
      fail(it.key(), "unknown field");
}

std::string Row::text(const char* field, bool required) const {
  // contains must come first here and in the readers below: operator[] on a constant object needs
  // the key to exist.
  if (!value_.contains(field)) {
    if (required) fail(field, "missing");
    return {};
  }
  const json& v = value_[field];
  // A field that is present but empty is a problem even when it is not required. So "" as a result
  // means missing or refused, and what had to be reported has been.
  if (!v.is_string() || v.get<std::string>().empty()) {
    fail(field, "must be a text, not " + shown(v));
    return {};
  }
  return v.get<std::string>();
}

std::vector<std::string> Row::texts(const char* field) const {
  std::vector<std::string> out;
  if (!value_.contains(field)) return out;
  const json& v = value_[field];
  // A bare text counts as a list of one, so "a" and ["a"] read the same.
  if (v.is_string() && !v.get<std::string>().empty()) return {v.get<std::string>()};
  bool ok = v.is_array();
  // All or nothing: one entry that is empty or no text refuses the whole list. An empty list
  // passes.
  for (std::size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_string() && !v[i].get<std::string>().empty();
  if (!ok) {
    fail(field, "must be a text or a list of texts, not " + shown(v));
    return out;
  }
  for (const json& e : v) out.push_back(e.get<std::string>());
  return out;
}

bool Row::flag(const char* field, bool otherwise) const {
  if (!value_.contains(field)) return otherwise;
  const json& v = value_[field];
  // The numbers 0 and 1 are no booleans and are refused, which leaves the default in force.
  if (!v.is_boolean()) {
    fail(field, "must be true or false, not " + shown(v));
    return otherwise;
  }
  return v.get<bool>();
}

std::optional<int> Row::whole(const char* field, int min, int max) const {
  if (!value_.contains(field)) return std::nullopt;
  const json& v = value_[field];
  // Compared as long long, so that a number too big for an int, such as 3000000000, is refused
  // before the cast below could change it. 2.0 is no integer in JSON and is refused too.
  if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max) {
    fail(field,
         "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + shown(v));
    return std::nullopt;
  }
  return static_cast<int>(v.get<long long>());
}

std::vector<int> Row::wholes(const char* field, int min, int max) const {
  std::vector<int> out;
  if (!value_.contains(field)) return out;
  const json& v = value_[field];
  bool ok = v.is_array();
  // One entry out of range drops the whole list: 1, 2, 100 with the range 1 to 99 gives an empty
  // one.
  for (std::size_t i = 0; ok && i < v.size(); ++i)
    ok = v[i].is_number_integer() && v[i].get<long long>() >= min && v[i].get<long long>() <= max;
  if (!ok) {
    fail(field, "must be a list of whole numbers from " + std::to_string(min) + " to " + std::to_string(max) +
                    ", not " + shown(v));
    return out;
  }
  for (const json& e : v) out.push_back(static_cast<int>(e.get<long long>()));
  return out;
}

Fact Row::factNamed(std::string_view field, const std::string& name) const {
  const Field<MyVar>* f = MyVar::field(name);
  if (!f) {
    fail(field, "no field \"" + name + "\" in the progress record");
    return {};
  }
  // The member is a variant, and get_if gives null when it holds another type. A field that is
  // neither bool nor int falls through to the message below.
  if (auto* b = std::get_if<bool MyVar::*>(&f->member)) return Fact(*b);
  if (auto* i = std::get_if<int MyVar::*>(&f->member)) return Fact(*i);
  fail(field, "\"" + name + "\" is neither a flag nor a whole number of the progress record");
  return {};
}

bool MyVar::*Row::recordFlag(const char* field, bool required) const {
  const std::string n = text(field, required);
  if (n.empty()) return nullptr;
  const Fact f = factNamed(field, n);
  // An empty fact means factNamed has reported the name already; this message is for a name that
  // exists but is a whole number. The result is null in both cases.
  if (!f.empty() && !f.flag) fail(field, "\"" + n + "\" is no flag of the progress record");
  return f.flag;
}

int MyVar::*Row::recordCount(const char* field, bool required) const {
  const std::string n = text(field, required);
  if (n.empty()) return nullptr;
  const Fact f = factNamed(field, n);
  if (!f.empty() && !f.piece) fail(field, "\"" + n + "\" is no whole number of the progress record");
  return f.piece;
}

Fact Row::fact(const char* field, bool required) const {
  const std::string n = text(field, required);
  return n.empty() ? Fact{} : factNamed(field, n);
}

std::vector<Fact> Row::facts(const char* field) const {
  std::vector<Fact> out;
  // Unknown names are reported and left out, so the result can be shorter than the list in the
  // file.
  for (const std::string& n : texts(field))
    if (Fact f = factNamed(field, n); !f.empty()) out.push_back(f);
  return out;
}

void Row::eachRow(const char* field, const std::function<void(const Row&)>& fn) const {
  if (!value_.contains(field)) return;
  const json& v = value_[field];
  if (!v.is_array()) {
    fail(field, "must be a list of objects, not " + shown(v));
    return;
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string at = name(field) + "[" + std::to_string(i) + "]";
    if (!v[i].is_object()) {
      // Goes to the list directly because the text in "at" already carries the prefix, which fail
      // would put in front again.
      problems_.push_back(where() + ": " + at + ": must be an object, not " + shown(v[i]));
      continue;
    }
    // The inner row keeps the file and number of the outer one, so its messages still point to a
    // row of the file.
    fn(Row(file_, number_, v[i], problems_, at + "."));
  }
}

std::optional<Row> Row::object(const char* field) const {
  if (!value_.contains(field)) return std::nullopt;
  if (!value_[field].is_object()) {
    fail(field, "must be an object, not " + shown(value_[field]));
    return std::nullopt;
  }
  return Row(file_, number_, value_[field], problems_, name(field) + ".");
}

void readRows(const std::string& dir, const std::string& name, std::vector<std::string>& problems,
              const std::function<void(const Row&)>& fn) {
  const std::string path = (std::filesystem::path(dir) / (name + ".json")).string();
  std::string text, why;
  switch (platform::readTextFile(path, text, why)) {
    // A missing file is no problem; fn is simply not called.
    case platform::FileRead::Missing: return;
    case platform::FileRead::Refused: problems.push_back(path + ": " + why); return;
    case platform::FileRead::Read: break;
  }
  std::string error;
  auto doc = platform::parseJson(path, text, &error);
  if (!doc) {
    problems.push_back(error);
    return;
  }
  if (!doc->is_object() || !doc->contains(name) || !(*doc)[name].is_array()) {
    problems.push_back(path + ": must hold an object with the list \"" + name + "\"");
    return;
  }
  // A stray key beside the list is reported, but the rows are still read.
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (it.key() != name) problems.push_back(path + ": " + it.key() + ": unknown field");
  const json& rows = (*doc)[name];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Refused entries are counted too, so the number matches the place in the file: with the
    // second of three entries no object, fn gets rows 1 and 3.
    const int number = static_cast<int>(i) + 1;
    if (!rows[i].is_object()) {
      problems.push_back(path + ": row " + std::to_string(number) + ": must be an object, not " + shown(rows[i]));
      continue;
    }
    fn(Row(path, number, rows[i], problems));
  }
}

std::string_view fieldName(bool MyVar::*flag) {
  if (!flag) return {};
  // Members cannot be turned into names directly, so the table of fields is searched for the one
  // with an equal member pointer.
  for (const auto& f : MyVar::fields())
    if (auto* b = std::get_if<bool MyVar::*>(&f.member); b && *b == flag) return f.name;
  return {};
}

std::string_view fieldName(int MyVar::*count) {
  if (!count) return {};
  for (const auto& f : MyVar::fields())
    if (auto* i = std::get_if<int MyVar::*>(&f.member); i && *i == count) return f.name;
  return {};
}

// An empty fact goes to the second call with a null member and gives "".
std::string factName(const Fact& f) { return std::string(f.flag ? fieldName(f.flag) : fieldName(f.piece)); }

}  // namespace velmoss
