#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"

namespace quorvix {

// One entry of a parameter list: name, data type and a value that may be null. No
// direction is kept: inputs and outputs look alike.
class TParam {
public:
  explicit TParam(std::string name, TFieldType dataType = TFieldType::ftUnknown, TValue value = {});

  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  const TValue& Value() const { return value_; }
  void SetValue(TValue value) { value_ = std::move(value); }

  bool IsNull() const { return value_.IsNull(); }
  void Clear() { value_ = {}; }

  // Each setter also makes the entry's data type the setter's type.
  void SetAsString(std::string text);
  void SetAsInteger(int number);
  void SetAsLargeInt(std::int64_t number);
  void SetAsFloat(double number);
  void SetAsDateTime(double days);
  void SetAsMemo(std::string text);  // text sent as a character large object

  // Null reads as 0 or "".
  std::string AsString() const { return value_.AsString(); }
  int AsInteger() const { return value_.AsInteger(); }
  std::int64_t AsLargeInt() const { return value_.AsLargeInt(); }
  double AsFloat() const { return value_.AsFloat(); }
  double AsDateTime() const { return value_.AsDateTime(); }

private:
  std::string name_;
  TFieldType dataType_;
  TValue value_;
};

// An ordered list of parameters. Lookup by name ignores letter case and finds the first
// entry of that name. Entries keep their address while the list only grows; Clear (and
// every rebuild after an execution) destroys them.
class TParams {
public:
  TParams() = default;
  TParams(const TParams& other);
  TParams& operator=(const TParams& other);
  TParams(TParams&&) noexcept = default;
  TParams& operator=(TParams&&) noexcept = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  TParam& Items(int index);
  const TParam& Items(int index) const;
  TParam& operator[](int index) { return Items(index); }
  const TParam& operator[](int index) const { return Items(index); }

  // Raises ParamNotFoundError, naming the parameter, when there is no such entry.
  TParam& ParamByName(std::string_view name);
  const TParam& ParamByName(std::string_view name) const;
  TParam* FindParam(std::string_view name);
  const TParam* FindParam(std::string_view name) const;

  // Appends a new entry with a null value.
  TParam& CreateParam(TFieldType dataType, std::string name);
  void Clear() { items_.clear(); }

  auto begin() { return Deref(items_.begin()); }
  auto end() { return Deref(items_.end()); }
  auto begin() const { return DerefConst(items_.begin()); }
  auto end() const { return DerefConst(items_.end()); }

private:
  using Items_ = std::vector<std::unique_ptr<TParam>>;
  struct Deref : Items_::iterator {
    Deref(Items_::iterator it) : Items_::iterator(it) {}
    TParam& operator*() const { return *Items_::iterator::operator*(); }
    TParam* operator->() const { return Items_::iterator::operator*().get(); }
  };
  struct DerefConst : Items_::const_iterator {
    DerefConst(Items_::const_iterator it) : Items_::const_iterator(it) {}
    const TParam& operator*() const { return *Items_::const_iterator::operator*(); }
    const TParam* operator->() const { return Items_::const_iterator::operator*().get(); }
  };

  Items_ items_;
};

// Case-insensitive comparison of ASCII names, as parameter and field lookups use it.
bool SameName(std::string_view a, std::string_view b);

}  // namespace quorvix
