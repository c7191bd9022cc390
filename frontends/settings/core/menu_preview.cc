#include "frontends/settings/core/menu_preview.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "extension/action_conditions.h"
#include "extension/quoxel_sync.h"
#include "model/shared_setting.h"

namespace quoxel::settings {

namespace {

// The context of a right-click on `items`: they are selected, the folder of the first targeted.
MenuContext contextOf(const std::vector<PreviewItem>& items) {
  std::vector<Url> urls;
  std::vector<std::string> types;
  for (const PreviewItem& item : items) {
    urls.push_back(Url::fileURLWithPath(item.path));
    types.push_back(item.contentType);
  }
  const std::string& first = items.front().path;
  const std::string::size_type slash = first.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : first.substr(0, slash);
  return MenuContext{std::move(urls), Url::fileURLWithPath(folder), std::move(types)};
}

// The targets of the menu, one by one, with what is known of their types.
class Targets {
 public:
  Targets(Platform& platform, std::vector<Url> urls, const std::vector<PreviewItem>& items)
      : platform_(platform), urls_(std::move(urls)) {
    std::map<std::string, std::string> typeOf;
    for (const PreviewItem& item : items) typeOf[item.path] = item.contentType;
    for (const Url& url : urls_) types_.push_back(typeOf[url.path()]);
  }

  bool admit(const ActionConditions& conditions) { return all().admit(conditions); }

  // Why `conditions`, which do not hold for the targets, leave the action out.
  std::pair<LeftOutReason, std::string> whyNot(const ActionConditions& conditions) {
    ActionConditions count;
    count.minItems = conditions.minItems;
    count.maxItems = conditions.maxItems;
    if (!admit(count)) return {LeftOutReason::itemCount, std::to_string(urls_.size())};
    for (const std::string& program : conditions.requiredPrograms) {
      ActionConditions one;
      one.requiredPrograms = {program};
      if (!admit(one)) return {LeftOutReason::program, program};
    }
    ActionConditions names;
    names.patterns = conditions.patterns;
    if (const std::optional<std::size_t> i = firstNotAdmitted(names)) {
      return {LeftOutReason::name, urls_[*i].lastPathComponent()};
    }
    ActionConditions types;
    types.mimeTypes = conditions.mimeTypes;
    const std::size_t i = firstNotAdmitted(types).value_or(0);
    return {LeftOutReason::type,
            types_[i].empty() ? platform_.contentTypes.contentTypeOfItemAtPath(urls_[i].path())
                              : types_[i]};
  }

 private:
  ConditionTargets all() { return ConditionTargets(urls_, types_, platform_.contentTypes); }

  std::optional<std::size_t> firstNotAdmitted(const ActionConditions& conditions) {
    for (std::size_t i = 0; i < urls_.size(); ++i) {
      ConditionTargets one({urls_[i]}, {types_[i]}, platform_.contentTypes);
      if (!one.admit(conditions)) return i;
    }
    return std::nullopt;
  }

  Platform& platform_;
  std::vector<Url> urls_;
  std::vector<std::string> types_;
};

}  // namespace

std::unique_ptr<Menu> previewContextMenu(Platform& extensionPlatform,
                                         const std::vector<PreviewItem>& items) {
  QuoxelSync sync(extensionPlatform);
  return sync.menuForMenuKind(MenuKind::kContextualMenuForItems, contextOf(items));
}

bool isInsideWatchedFolder(Platform& extensionPlatform, const std::vector<PreviewItem>& items) {
  QuoxelSync sync(extensionPlatform);
  return !sync.targetURLs(contextOf(items)).empty();
}

std::vector<LeftOutAction> actionsLeftOut(Platform& extensionPlatform,
                                          const std::vector<PreviewItem>& items) {
  QuoxelSync sync(extensionPlatform);
  std::vector<Url> urls = sync.targetURLs(contextOf(items));
  std::vector<LeftOutAction> leftOut;
  if (urls.empty()) return leftOut;
  Targets targets(extensionPlatform, std::move(urls), items);
  for (const ActionModel& action : allEnabledActions(SharedSettings::of(extensionPlatform))) {
    if (!action.conditions || targets.admit(*action.conditions)) continue;
    auto [reason, detail] = targets.whyNot(*action.conditions);
    leftOut.push_back({action.name, reason, std::move(detail)});
  }
  return leftOut;
}

}  // namespace quoxel::settings
