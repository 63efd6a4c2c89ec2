// The user's own folders, as the freedesktop conventions name them: the
// pictures folder that xdg-user-dirs records in user-dirs.dirs
// (XDG_PICTURES_DIR, in $XDG_CONFIG_HOME or ~/.config), and the data folder
// ($XDG_DATA_HOME or ~/.local/share).
#pragma once

#include <string>

// XDG_PICTURES_DIR of the user-dirs.dirs text: its value with "$HOME"
// expanded; "" when the text has none (or names the home folder itself,
// which xdg-user-dirs writes for a folder it disabled).
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home);

// Where files go that the program's folder cannot take: the first of the
// pictures folder of user-dirs.dirs, $HOME/Pictures and the data folder's
// "quillmap" that exists or can be made and can be written, as an absolute
// path without a trailing "/"; "" when none can.
std::string WritableUserPicturesDir();

// Whether files can be made in the folder.
bool IsWritableDir(const std::string& dir);
