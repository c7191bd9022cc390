#ifndef QUOXEL_EXTENSION_TESTS_SUITE_WRITER_H_
#define QUOXEL_EXTENSION_TESTS_SUITE_WRITER_H_

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/action_model.h"
#include "model/folder_model.h"
#include "model/shared_setting.h"
#include "platform/defaults.h"

namespace quoxel::testing {

// Writes the shared suite as the host application does: lists as JSON text in data values,
// options as property-list booleans.
class SuiteWriter {
 public:
  explicit SuiteWriter(Defaults& defaults) : suite_(defaults.initWithSuiteName(kSharedSuiteName)) {}

  // Folders by path, each with its enabled flag; stored as file URLs with a trailing slash.
  void folders(const std::vector<std::pair<std::string, bool>>& folders) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& [path, enabled] : folders) {
      list.push_back(FolderModel(Url::fileURLWithPath(path + "/"), enabled).toJSON());
    }
    store("folders", list);
  }

  void actions(const std::vector<ActionModel>& actions) {
    auto list = nlohmann::ordered_json::array();
    for (const ActionModel& action : actions) list.push_back(action.toJSON());
    store("actions", list);
  }

  void option(const std::string& key, bool value) {
    ASSERT_TRUE(suite_->setObject(key, value).ok());
  }

 private:
  void store(const std::string& key, const nlohmann::ordered_json& list) {
    ASSERT_TRUE(suite_->setObject(key, bytesFromText(list.dump())).ok());
  }

  std::unique_ptr<DefaultsSuite> suite_;
};

inline ActionModel scriptAction(std::string name, bool enabled = true) {
  ActionModel action({.name = std::move(name), .script = "echo \"$@\"", .shell = "/bin/sh"});
  action.isEnabled = enabled;
  return action;
}

inline ActionModel applicationAction(std::string name, std::string path, bool enabled = true) {
  ActionModel action(std::move(path));
  action.name = std::move(name);
  action.isEnabled = enabled;
  return action;
}

}  // namespace quoxel::testing

#endif  // QUOXEL_EXTENSION_TESTS_SUITE_WRITER_H_
