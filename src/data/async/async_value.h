#pragma once

// The value of something loaded asynchronously (a live query, the database session, a
// service): loading, data or an error. A reload keeps the earlier data, so a view can
// decide whether to show it meanwhile.

#include <concepts>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace vidaroradi {

template <class T>
class AsyncValue {
 public:
  using ValueType = T;
  enum class Status { loading, data, error };

  static AsyncValue loading(std::optional<T> previous = std::nullopt) {
    return AsyncValue(Status::loading, std::move(previous), nullptr);
  }
  static AsyncValue data(T value) { return AsyncValue(Status::data, std::move(value), nullptr); }
  static AsyncValue error(std::exception_ptr error, std::optional<T> previous = std::nullopt) {
    return AsyncValue(Status::error, std::move(previous), std::move(error));
  }

  Status status() const { return status_; }
  bool isLoading() const { return status_ == Status::loading; }
  bool hasError() const { return status_ == Status::error; }
  bool isData() const { return status_ == Status::data; }

  // The data, or while loading or failed the earlier data, if any.
  const T* value() const { return value_ ? &*value_ : nullptr; }
  const std::optional<T>& valueOrNone() const { return value_; }
  std::exception_ptr error() const { return error_; }

  // The failure's text (what() of a std::exception), empty without a failure.
  std::string errorMessage() const {
    if (!error_) return {};
    try {
      std::rethrow_exception(error_);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "Unknown error";
    }
  }

  // The same value turned into loading, keeping the data.
  AsyncValue reloading() const { return loading(value_); }

  bool operator==(const AsyncValue& other) const
    requires std::equality_comparable<T>
  {
    return status_ == other.status_ && value_ == other.value_ && error_ == other.error_;
  }

 private:
  AsyncValue(Status status, std::optional<T> value, std::exception_ptr error)
      : status_(status), value_(std::move(value)), error_(std::move(error)) {}

  Status status_;
  std::optional<T> value_;
  std::exception_ptr error_;
};

}  // namespace vidaroradi
