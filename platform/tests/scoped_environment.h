/*
 * Changes the process environment for a test and restores it at the end of the scope. Objects for
 * the same variable must end in reverse order of creation, or a stale value comes back.
 */
#ifndef QUOXEL_PLATFORM_TESTS_SCOPED_ENVIRONMENT_H_
#define QUOXEL_PLATFORM_TESTS_SCOPED_ENVIRONMENT_H_

#include <stdlib.h>

#include <optional>
#include <string>

namespace quoxel {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // Copied, since setenv may invalidate the pointer; an empty old_ records that the variable was
    // unset.
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_SCOPED_ENVIRONMENT_H_
