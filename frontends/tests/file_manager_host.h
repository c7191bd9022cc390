#ifndef QUOXEL_FRONTENDS_TESTS_FILE_MANAGER_HOST_H_
#define QUOXEL_FRONTENDS_TESTS_FILE_MANAGER_HOST_H_

#include <glib-object.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quoxel::testing {

// A menu item as a file manager receives it from the module.
struct ReceivedItem {
  std::string name;
  std::string label;
  std::string tip;
  std::string icon;
  std::vector<ReceivedItem> children;
  bool separator = false;           // a separator line
  std::shared_ptr<GObject> object;  // the toolkit item, for activation
  // What the file manager checks right before it activates the item, where it checks anything.
  std::function<bool()> stillOffered;
};

// Stands in for one file manager: loads the built module the way that file manager's loader
// does and asks its menu provider for items.
class FileManagerHost {
 public:
  virtual ~FileManagerHost() = default;
  // Whether the file manager shows icons in its menus (Nautilus 43 does not).
  virtual bool showsIcons() const = 0;
  // Whether its extension menus have separator items (Nemo's do).
  virtual bool showsSeparators() const = 0;
  // Whether it asks for the menu again, with the shown selection, right before it activates an
  // item (Nemo).
  virtual bool asksBeforeActivating() const = 0;
  // Why the module could not be loaded or gave no menu provider; "" when it did.
  virtual const std::string& loadError() const = 0;
  // The menu provider object the module registered; null when loadError() says why not.
  virtual GObject* provider() = 0;
  // The items of the context menu for `paths` (file URIs are made of paths; a "scheme://" text is
  // taken as a URI as it stands).
  virtual std::vector<ReceivedItem> fileItems(const std::vector<std::string>& paths) = 0;
  // The provider's answer for the context menu of `paths` as it stands, unread: the caller owns
  // the list and a reference to each item.
  virtual GList* fileItemList(const std::vector<std::string>& paths) = 0;
  // The items of the background menu of `folder`.
  virtual std::vector<ReceivedItem> backgroundItems(const std::string& folder) = 0;
  // The toolbar items of `folder`, for file managers with a toolbar; nullopt for the others.
  virtual std::optional<std::vector<ReceivedItem>> toolbarItems(const std::string& folder) = 0;
};

// The host of the file manager this binary stands in for, over the build tree's module; made once
// the session (HOME, XDG folders, D-Bus) is set up.
std::unique_ptr<FileManagerHost> makeFileManagerHost();

// Reads a toolkit item's properties (the three file managers share their names) and its submenu
// through `submenuItems`, which returns new references.
ReceivedItem receiveItem(GObject* item, std::vector<GObject*> (*submenuItems)(GObject* menu));

// Receives the items of a list a provider returned, and frees the list (unreffing the items).
std::vector<ReceivedItem> receiveList(GList* items,
                                      std::vector<GObject*> (*submenuItems)(GObject* menu));

// Emits the toolkit's "activate" signal on a received item as the file manager does: after its
// check, when it has one, and only when the item passes it.
void activate(const ReceivedItem& item);

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_FILE_MANAGER_HOST_H_
