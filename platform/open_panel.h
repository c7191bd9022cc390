#ifndef QUOXEL_PLATFORM_OPEN_PANEL_H_
#define QUOXEL_PLATFORM_OPEN_PANEL_H_

#include <functional>
#include <optional>

#include "base/url.h"

namespace quoxel {

struct OpenPanelOptions {
  bool allowsMultipleSelection = false;
  bool canChooseDirectories = false;
  bool canCreateDirectories = false;
  bool canChooseFiles = true;
  std::optional<Url> directoryURL;
};

inline constexpr long kModalResponseCancel = 0;
inline constexpr long kModalResponseOK = 1;

// Called once when the panel ends: the response (kModalResponseOK or kModalResponseCancel) and
// the chosen item (nullopt when none).
using OpenPanelCompletion = std::function<void(long response, std::optional<Url> url)>;

// Asks the user to choose a file or folder.
class OpenPanel {
 public:
  OpenPanel() = default;
  OpenPanel(const OpenPanel&) = delete;
  OpenPanel& operator=(const OpenPanel&) = delete;
  virtual ~OpenPanel() = default;

  // Starts a panel and returns; `completion` runs later, exactly once, on the thread the
  // implementation chooses (documented by each implementation).
  virtual void begin(const OpenPanelOptions& options, OpenPanelCompletion completion) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_OPEN_PANEL_H_
