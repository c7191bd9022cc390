#include "frontends/common/dialog_parent.h"

namespace quoxel {
namespace {

GWeakRef* remembered() {
  static GWeakRef* ref = [] {
    auto* made = new GWeakRef;  // lives as long as the process, as the module does
    g_weak_ref_init(made, nullptr);
    return made;
  }();
  return ref;
}

}  // namespace

void rememberDialogParent(GObject* window) {
  if (window != nullptr) g_weak_ref_set(remembered(), window);
}

GObject* dialogParent() { return static_cast<GObject*>(g_weak_ref_get(remembered())); }

}  // namespace quoxel
