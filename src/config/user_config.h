// The user's own configuration file, $XDG_CONFIG_HOME/quillmap/Quillmap.INI
// (~/.config/quillmap/ when XDG_CONFIG_HOME is unset or not absolute). It is
// read after the configuration shipped with the program, so its sections add
// to and override the shipped ones. The program only ever appends to it:
// whatever the user wrote stays as it was.
#pragma once

#include <string>

#include "config/ini.h"
#include "base/outcome.h"

// The file's path; "" when neither XDG_CONFIG_HOME nor HOME names a directory.
std::string UserConfigPath();

// Merges the file at `path` into config (later values win). A missing file
// is no error; one that exists but cannot be read gives the reason, and the
// configuration stays as it was.
TStatus LoadUserConfig(TIniParser& config, const std::string& path);

// Appends INI text to the file, creating it and its directory when missing.
// The existing bytes are kept exactly; the new file replaces the old one only
// once it is completely written. Fails with the reason (the file or
// its directory cannot be written, it is read-only, it cannot be read).
TStatus AppendToUserConfig(const std::string& path, const std::string& text);
