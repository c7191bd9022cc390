// Quoxel Settings: the host application's window for the whole configuration.
#include <csignal>

#include "frontends/settings/settings_application.h"

int main(int argc, char** argv) {
  // A syntax check writes a script to a shell that may end before it has read it all: the write
  // fails, and must not end the window.
  std::signal(SIGPIPE, SIG_IGN);
  return quoxel::settings::runSettingsApplication(argc, argv);
}
