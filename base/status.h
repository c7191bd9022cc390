#ifndef QUOXEL_BASE_STATUS_H_
#define QUOXEL_BASE_STATUS_H_

#include <string>
#include <utility>
#include <variant>

namespace quoxel {

// The outcome of an operation that can fail: success, or an error with a message written for
// people ("cannot open /x: Permission denied"). Failures inside the platform are values, never
// exceptions.
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  // Empty for a success.
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

// A value or the Status that explains why there is none.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}       // NOLINT: implicit by design
  Result(Status error) : state_(std::move(error)) {}  // NOLINT: must not be Ok

  bool ok() const { return std::holds_alternative<T>(state_); }
  // Precondition: ok().
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  // Ok() when a value is held.
  Status status() const { return ok() ? Status::Ok() : std::get<Status>(state_); }

 private:
  std::variant<T, Status> state_;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_STATUS_H_
