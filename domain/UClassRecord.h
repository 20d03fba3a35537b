#pragma once

#include <memory>

namespace quorvix {

// Date-times count days from 1899-12-30, the time of day in the fraction.
using TDateTime = double;

// The value that marks a date as unset.
inline constexpr TDateTime NoDate = -700000.0;

// Stores a record into an owning field. The record held before is destroyed; handing the
// field the very record it already holds keeps it and destroys nothing.
template <class T>
void ReplaceOwned(std::unique_ptr<T>& field, std::unique_ptr<T> value) {
  if (value && value.get() == field.get()) {
    (void)value.release();
    return;
  }
  field = std::move(value);
}

// An owning field that copies the record it holds when its holder is copied, so a record
// with owned parts can be copied whole.
template <class T>
class TOwned : public std::unique_ptr<T> {
public:
  TOwned() = default;
  TOwned(const TOwned& other) : std::unique_ptr<T>(other ? std::make_unique<T>(*other) : nullptr) {}
  TOwned& operator=(const TOwned& other) {
    if (this != &other) this->reset(other ? new T(*other) : nullptr);
    return *this;
  }
  TOwned(TOwned&&) noexcept = default;
  TOwned& operator=(TOwned&&) noexcept = default;
  ~TOwned() = default;
};

// A new record holding a copy of the given one; none for none.
template <class T>
std::unique_ptr<T> CopyOf(const T* record) {
  return record ? std::make_unique<T>(*record) : nullptr;
}

}  // namespace quorvix
