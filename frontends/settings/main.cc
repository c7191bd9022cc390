// Quoxel Settings: the host application's window for the whole configuration.
#include "frontends/settings/settings_application.h"

int main(int argc, char** argv) { return quoxel::settings::runSettingsApplication(argc, argv); }
