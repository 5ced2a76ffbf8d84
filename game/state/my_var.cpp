/*
 * Builds the field table of MyVar from its macro list and an index over it by name. Flag reads and
 * writes by name go through that index to a member pointer, which is then applied to the record at
 * hand, so one table serves every MyVar.
 */
#include "state/my_var.hpp"

#include <array>
#include <cstdio>
#include <unordered_map>

namespace velmoss {

namespace {

#define VELMOSS_ENTRY(type, name, kind, saved, reset, meaning) \
  Field<MyVar>{#name, FieldKind::kind, saved, OnReset::reset, MemberOf<MyVar>{&MyVar::name}, meaning},
const Field<MyVar> kFields[] = {VELMOSS_MYVAR_FIELDS(VELMOSS_ENTRY)};
#undef VELMOSS_ENTRY

// Built on the first call and kept. The keys view string literals and the values point into the
// constant kFields, so neither can dangle.
const std::unordered_map<std::string_view, const Field<MyVar>*>& byName() {
  static const auto map = [] {
    std::unordered_map<std::string_view, const Field<MyVar>*> m;
    for (const auto& f : kFields) m.emplace(f.name, &f);
    return m;
  }();
  return map;
}

// Gives null both for an unknown name and for a field that is not a bool. "stick1_hit" yields a
// member, but "stick1" is an int and yields null.
bool MyVar::*flagMember(std::string_view name) {
  const Field<MyVar>* f = MyVar::field(name);
  if (!f) return nullptr;
  auto* m = std::get_if<bool MyVar::*>(&f->member);
  return m ? *m : nullptr;
}

}  // namespace

std::span<const Field<MyVar>> MyVar::fields() { return kFields; }

const Field<MyVar>* MyVar::field(std::string_view name) {
  auto it = byName().find(name);
  return it == byName().end() ? nullptr : it->second;
}

// The phase matters for bgf: StartUp would set it to 0, and the title's fade cover would then lead
// to the first wall view instead of the introduction.
void MyVar::reset_fun() { resetFields<MyVar>(*this, fields(), ResetPhase::Again); }

// A misspelt name and a flag that is not set give the same answer here; field() can tell them
// apart.
bool MyVar::flag(std::string_view name) const {
  auto m = flagMember(name);
  return m ? this->*m : false;
}

bool MyVar::setFlag(std::string_view name, bool value) {
  auto m = flagMember(name);
  if (!m) return false;
  this->*m = value;
  return true;
}

}  // namespace velmoss
