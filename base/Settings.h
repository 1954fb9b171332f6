#pragma once
// The settings store: every preference lives in one INI file ("Camlyn.tes"), read and
// written key by key. Nothing is cached, so every reader sees the last value written.
// Used from the user-interface thread.

#include "base/SettingsKeys.h"

#include <string>
#include <string_view>

namespace camlyn {

// The folder of the executable, with a trailing '/'. CAMLYN_PROGRAM_DIR overrides it
// (tests and tools that run outside the program folder).
const std::string& GetProgramFolder();

// "Camlyn.tes" in the program folder; for an installed copy (the folder is not writable or
// holds the install mark) "Camlyn/Camlyn.tes" under $XDG_CONFIG_HOME (default ~/.config).
// CAMLYN_SETTINGS_FILE overrides both. Computed once.
const std::string& GetSettingsPath();
// The choice behind GetSettingsPath, for a given folder (creates the config folder).
std::string SettingsPathFor(const std::string& programFolder, bool folderWritable);

// The file `cmake --install` puts into the installed program folder. An installed folder is
// shared by every user and may be writable anyway (an install into one's own prefix, or a
// run as root), so the mark, not the permissions alone, keeps the settings out of it.
inline constexpr char kInstalledMark[] = "Camlyn.installed";
// True when the settings file belongs in this program folder: writable and not installed.
bool ProgramFolderKeepsSettings(const std::string& programFolder);

// A missing file or key yields the default; strings come back whole, however long; a present key is parsed as a decimal integer
// (leading sign and digits; anything else reads as 0).
int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue);
std::string ReadSettingString(std::string_view section, std::string_view key,
                              std::string_view defaultValue = {});
// Returns false when the file could not be written; the old file is then left intact.
bool WriteSettingString(std::string_view section, std::string_view key, std::string_view value);
int WriteSettingInt(std::string_view section, std::string_view key, int value);

// The same operations on an explicit file, for other profile-format files.
int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue);
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue = {});
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace camlyn
