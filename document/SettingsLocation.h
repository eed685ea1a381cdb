#pragma once

#include <string>

// Where the settings file TOLVANE.INI lives: $XDG_CONFIG_HOME/halvern/TOLVANE.INI,
// or ~/.config/halvern/TOLVANE.INI when XDG_CONFIG_HOME is unset, empty or not an
// absolute path. Empty when not even a home directory is known.
std::string SettingsFilePath();

// The same from the given values of XDG_CONFIG_HOME and HOME (either may be null);
// without HOME the user's home directory comes from the password database.
std::string SettingsFilePath(const char* szXdgConfigHome, const char* szHome);

// Where the recovery copies of unsaved documents live: $XDG_STATE_HOME/halvern/recovery,
// or ~/.local/state/halvern/recovery, by the same rules.
std::string RecoveryFolderPath();
std::string RecoveryFolderPath(const char* szXdgStateHome, const char* szHome);

// Where results worth keeping between runs live: $XDG_CACHE_HOME/halvern, or
// ~/.cache/halvern, by the same rules.
std::string CacheFolderPath();
std::string CacheFolderPath(const char* szXdgCacheHome, const char* szHome);
