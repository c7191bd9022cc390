/*
 * Draws the actions as rows of a list, passes changes to the settings editor and reports the
 * outcome, and finds out in the background why an action cannot run. show() opens a new round and
 * draws the rows; uuids to check queue in waiting_, startChecks() hands a few at a time to worker
 * threads, and checked() stores each verdict and asks for a redraw when its text changed. Verdicts
 * are kept by what was checked, not by uuid, so they outlast a redraw. The page's state is touched
 * on the main loop only: workers get copies and answer through runSoon, where alive_ is tested
 * first.
 */
#include "frontends/settings/actions_page.h"

#include <adwaita.h>

#include "frontends/settings/action_editor.h"
#include "frontends/settings/application_chooser.h"
#include "frontends/settings/core/menu_preview.h"
#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/import_dialog.h"
#include "frontends/settings/menu_preview_dialog.h"
#include "model/action_checks.h"
#include "model/action_icon.h"

namespace quoxel::settings {
namespace {

GtkWidget* headerButton(const char* label, std::function<void()> clicked) {
  GtkWidget* button = textButton(label);
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  connectSignal(button, "clicked", std::move(clicked));
  return button;
}

// The content type of the item at `path` as file managers know it ("" when it cannot be told).
std::string contentTypeOf(const std::string& path) {
  // Making the GFile reads nothing; the query below does, and blocks until it is answered. With no
  // GError asked for, a failure shows only as a null info, which leaves the type "".
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string type;
  if (info != nullptr) {
    // The string belongs to `info`, so it is copied before the unref. It can be null although the
    // query succeeded.
    const char* known = g_file_info_get_content_type(info);
    if (known != nullptr) type = known;
    g_object_unref(info);
  }
  g_object_unref(file);
  return type;
}

// What decides an action's image (nsImage): its kind, application and icon.
std::string imageKey(const ActionModel& action) {
  // The newlines keep the parts apart. The icon goes in as a hash of its bytes, so the key stays
  // short however large the image; without an icon the key ends after the path's newline.
  std::string key = std::to_string(static_cast<int>(action.actionType())) + "\n" +
                    action.applicationPath.value_or("") + "\n";
  if (action.icon) {
    key += std::to_string(std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(action.icon->data()), action.icon->size())));
  }
  return key;
}

// A name quoted in a message is cut to this many characters.
constexpr std::size_t kShownNameCharacters = 30;

// Checks of rows in view run a few at a time: a page of rows would start a shell each.
constexpr std::size_t kConcurrentChecks = 2;

// Names what actionWarnings reads of an action: its kind and application, or shell and script.
std::size_t checkKey(const ActionModel& action) {
  // The running key is shifted into each step, so the order of the texts counts: a shell and a
  // script swapped give another key. The first seed, 1 or 2, keeps the two kinds apart.
  const auto mix = [](std::size_t key, std::string_view text) {
    return key ^
           (std::hash<std::string_view>()(text) + 0x9e3779b97f4a7c15 + (key << 6) + (key >> 2));
  };
  // Name, uuid and switch are left out: two actions with the same shell and script share one
  // verdict, and an edited script gets a new key, so the old script's verdict is not shown for it.
  if (action.actionType() == ActionType::application) {
    return mix(1, action.applicationPath ? std::string_view(*action.applicationPath) : "");
  }
  return mix(mix(2, action.shell), action.script);
}

}  // namespace

// The list's callbacks capture `this` and name actions by uuid, so they look the record up when
// called and not when the row was made. The context is kept by reference and must outlive the
// page.
ActionsPage::ActionsPage(const PageContext& context)
    : context_(context),
      list_(_("No actions yet. Add an application to open the selected files with, or a "
              "script to run on them."),
            RecordListCallbacks{
                .setEnabled =
                    [this](const std::string& uuid, bool isEnabled) {
                      context_.report(context_.editor.setActionEnabled(uuid, isEnabled), "");
                    },
                .move =
                    [this](const std::string& uuid, std::size_t index) {
                      context_.report(context_.editor.moveAction(uuid, index), "");
                    },
                .remove =
                    [this](const std::string& uuid) {
                      // The record is copied out before the removal because the message needs its
                      // name afterwards. A uuid that is no longer stored does nothing.
                      if (auto record = action(uuid)) {
                        context_.report(context_.editor.removeAction(uuid),
                                        format(_("“%s” removed"), record->name));
                      }
                    },
                .edit =
                    [this](const std::string& uuid) {
                      if (auto record = action(uuid)) edit(*record);
                    },
                .shown = [this](const std::string& uuid) { checkWarnings(uuid); },
            }) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Actions"));
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(group),
      _("Menus show the enabled actions in this order, with the keys 1 to 9."));
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_append(GTK_BOX(buttons), headerButton(_("_Preview Menu…"), [this] { previewMenu(); }));
  gtk_box_append(GTK_BOX(buttons),
                 headerButton(_("_Import…"), [this] { showImportList(context_); }));
  gtk_box_append(GTK_BOX(buttons),
                 headerButton(_("Add _Application…"), [this] { addApplication(); }));
  GtkWidget* script = headerButton(_("Add _Script…"), [this] { addScript(); });
  gtk_widget_add_css_class(script, "suggested-action");
  gtk_box_append(GTK_BOX(buttons), script);
  adw_preferences_group_set_header_suffix(ADW_PREFERENCES_GROUP(group), buttons);
  page_ = recordListPage(group, list_);
}

// Returns a copy, so the caller may change the settings while holding it; nullopt when no action
// has the uuid.
std::optional<ActionModel> ActionsPage::action(const std::string& uuid) const {
  for (const ActionModel& record : context_.editor.snapshot().actions) {
    if (record.uuid() == uuid) return record;
  }
  return std::nullopt;
}

void ActionsPage::show(const SettingsSnapshot& snapshot) {
  // Makes the verdicts so far out of date without dropping them: one from round 3 is still drawn
  // in round 4, but no longer spares its action a check.
  ++round_;
  showRows(snapshot);
  // checkWarnings() only queues and defers, so shown_ does not change under this loop. Rows out of
  // view are queued by the list's `shown` callback.
  for (const auto& entry : shown_) {
    if (list_.isInView(entry.first)) checkWarnings(entry.first);
  }
}

// Leaves round_ alone, so that a redraw for a new verdict does not make the other verdicts out of
// date.
void ActionsPage::showRows(const SettingsSnapshot& snapshot) {
  const std::vector<std::string> keys = actionKeyEquivalents(snapshot.actions);
  // The positions hold for this snapshot only. Those who look them up later check them against the
  // snapshot of that moment.
  shown_.clear();
  shown_.reserve(snapshot.actions.size());
  std::vector<RecordRow> rows;
  rows.reserve(snapshot.actions.size());
  for (std::size_t i = 0; i < snapshot.actions.size(); ++i) {
    const ActionModel& record = snapshot.actions[i];
    shown_.emplace(record.uuid(), i);
    RecordRow row;
    row.key = record.uuid();
    row.title = record.name;
    row.isEnabled = record.isEnabled;
    row.subtitle = record.actionType() == ActionType::application
                       ? format(_("Opens the selection with %s"),
                                displayPath(record.applicationPath.value_or("")))
                       : format(_("Runs a script with %s"), record.shell);
    row.badge = keys[i];
    if (!keys[i].empty()) row.badgeLabel = format(_("Key %s in the menu"), keys[i]);
    // The verdict is used whatever its round. An empty text means that the check found nothing,
    // and the plain subtitle stays.
    if (auto known = warnings_.find(checkKey(record));
        known != warnings_.end() && !known->second.warning.empty()) {
      row.warning = format(_("Cannot run now: %s"), known->second.warning);
      row.subtitle = row.warning;
    }
    row.imageKey = imageKey(record);
    // Captures the uuid and not the record: the image is made later, when the snapshot behind
    // `record` may have been replaced.
    row.image = [this, uuid = record.uuid()] { return actionImage(uuid); };
    rows.push_back(std::move(row));
  }
  list_.show(std::move(rows));
}

GtkWidget* ActionsPage::actionImage(const std::string& uuid) const {
  // The rows are made from the snapshot shown last; a newer one is shown soon after it is read.
  const std::vector<ActionModel>& actions = context_.editor.snapshot().actions;
  auto at = shown_.find(uuid);
  Platform& extension = context_.extension;
  // The position may be out of date. If the action at index 2 was removed, index 2 may now hold
  // another action or lie past the end; the uuid test then gives an empty image instead of another
  // action's icon.
  if (at == shown_.end() || at->second >= actions.size() || actions[at->second].uuid() != uuid) {
    return imageWidget(Image(), 24);
  }
  return imageWidget(nsImage(actions[at->second], extension.images, extension.mainBundle), 24);
}

// A uuid may be queued twice; startChecks() drops the repeat by its key. The callback holds its
// own share of the alive_ flag, so it can read the flag even after the page is gone.
void ActionsPage::checkWarnings(const std::string& uuid) {
  waiting_.push_back(uuid);
  // Once the rows are drawn.
  runSoon([this, alive = alive_] {
    if (*alive) startChecks();
  });
}

void ActionsPage::startChecks() {
  const std::vector<ActionModel>& actions = context_.editor.snapshot().actions;
  // Each pass takes one uuid off the queue, whether or not it starts a check, so the loop ends
  // when the queue is empty or two checks are running.
  while (checking_.size() < kConcurrentChecks && !waiting_.empty()) {
    // A row scrolled past before its turn is checked when it comes back.
    auto at = list_.isInView(waiting_.front()) ? shown_.find(waiting_.front()) : shown_.end();
    // Popped only after the lookup, which reads the front string; `at` points into shown_ and
    // stays valid.
    waiting_.pop_front();
    if (at == shown_.end() || at->second >= actions.size()) continue;
    const ActionModel& record = actions[at->second];
    const std::size_t key = checkKey(record);
    // Already checked in this round, for this row or for another action with the same key.
    if (auto known = warnings_.find(key);
        known != warnings_.end() && known->second.round == round_) {
      continue;
    }
    // The same key is being checked for another row. That verdict will serve this one too, and a
    // second check would only take up a slot.
    if (!checking_.insert(key).second) continue;
    // The page is touched on the main loop only, and only while it lives.
    checks_.start(
        [this, record, key, round = round_, &programs = context_.programs, alive = alive_] {
          // Several reasons are joined into one line: "a" and "b" become "a; b".
          std::string warning;
          for (const std::string& said : actionWarnings(record, programs)) {
            warning += (warning.empty() ? "" : "; ") + said;
          }
          runSoon([this, key, round, warning = std::move(warning), alive] {
            if (*alive) checked(key, round, warning);
          });
        });
  }
}

// Frees the slot first, so that startChecks() at the end can fill it: with five checks waiting,
// two start, and each one that finishes lets the next begin.
void ActionsPage::checked(std::size_t key, unsigned round, std::string warning) {
  checking_.erase(key);
  // A key not seen before gets an empty verdict here, so a first check that finds nothing counts
  // as unchanged and causes no redraw.
  Verdict& verdict = warnings_[key];
  const bool isChanged = verdict.warning != warning;
  // Stores the round the check started in, not the current one: a result from before a newer
  // show() must not pass for that round's. The text is moved only after the comparison above.
  verdict = Verdict{std::move(warning), round};
  if (isChanged) showAgainSoon();
  startChecks();
}

// Verdicts that arrive close together share one redraw. It calls showRows() and not show(), which
// would open a new round and check the rows in view again.
void ActionsPage::showAgainSoon() {
  if (showPending_) return;
  showPending_ = true;
  runSoon([this, alive = alive_] {
    if (!*alive) return;
    showPending_ = false;
    showRows(context_.editor.snapshot());
  });
}

void ActionsPage::addApplication() {
  chooseApplication(context_, [this](const ActionModel& action) {
    const std::string name = action.name;
    context_.report(context_.editor.addAction(action), format(_("“%s” added"), name));
  });
}

void ActionsPage::addScript() {
  // A blank record to fill in; nothing is stored until the editor hands the action back.
  ActionModel script({.name = "", .script = "", .shell = "/bin/sh"});
  editAction(context_, script, /*isNew=*/true, [this](const ActionModel& action) {
    const std::string name = action.name;
    context_.report(context_.editor.addAction(action), format(_("“%s” added"), name));
  });
}

void ActionsPage::edit(const ActionModel& record) {
  // An editor of megabytes would take the window down; the actions list stores no more than
  // this (a record stored by another program may be larger).
  if (record.name.size() > kMaxActionNameBytes || record.script.size() > kMaxActionScriptBytes) {
    context_.toast(format(_("“%s” is too large to edit here: remove it and add it anew"),
                          boundedText(record.name, kShownNameCharacters)));
    return;
  }
  // Sizes are compared in bytes, and a record exactly at the limit still opens.
  editAction(context_, record, /*isNew=*/false, [this](const ActionModel& action) {
    context_.report(context_.editor.replaceAction(action), format(_("“%s” saved"), action.name));
  });
}

void ActionsPage::previewMenu() {
  FileChoice choice;
  choice.title = _("Preview the Menu of a File");
  choice.acceptLabel = _("_Show Menu");
  choice.multiple = true;
  chooseFiles(context_.parent, choice, [this](std::vector<std::string> paths) {
    if (paths.empty()) return;
    std::vector<PreviewItem> items;
    for (std::string& path : paths) {
      // Read before the path is moved into the item on the next line, which leaves `path`
      // unspecified.
      std::string type = contentTypeOf(path);
      items.push_back({std::move(path), std::move(type)});
    }
    Platform& extension = context_.extension;
    // Outside the watched folders there is no menu to build, so the preview gets a null menu and
    // an empty list of actions left out.
    if (!isInsideWatchedFolder(extension, items)) {
      showMenuPreview(context_.parent, items, nullptr, {});
      return;
    }
    // The menu is owned here and freed when this callback returns, so the preview may use the
    // pointer only during the call.
    std::unique_ptr<Menu> menu = previewContextMenu(extension, items);
    showMenuPreview(context_.parent, items, menu.get(), actionsLeftOut(extension, items));
  });
}

}  // namespace quoxel::settings
