// File-system services: path types, listings, sizes, path splitting, and the
// case-insensitive lookup of companion files composed in upper case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"

enum class TPathType { None, File, Directory };

TPathType GetPathType(const std::string& path);
bool IsRegularFile(const std::string& path);
// Succeeds for a regular file (or a link to one); otherwise the reason
// `path` is no file to read, in the user's terms: "no such file", "is a
// directory, not a file", "is a named pipe (FIFO), not a file", "is a
// device, not a file", "is a link to nothing (its target is missing)" ...
TStatus CheckFileToRead(const std::string& path);
// Succeeds for a directory (or a link to one); otherwise the reason `path`
// is no directory to read, in the same terms: "does not exist", "is a file",
// "is a named pipe (FIFO)", "is a device", "is a link to nothing (its target
// is missing)" ...
TStatus CheckDirectoryToRead(const std::string& path);
// Entry names (without directory) in the order the system gives them, "." and
// ".." left out; none when the directory cannot be opened.
std::optional<std::vector<std::string>> ListDirectory(const std::string& dir);
// Size in bytes, -1 when absent or not a regular file.
int64_t FileSize(const std::string& path);

struct TPathParts {
    std::string Dir;   // everything before the last '/', without it ("" when none)
    std::string name;  // file name without directory and extension
    std::string Ext;   // text after the last '.' of the file name, without the dot ("" when none)
};
TPathParts SplitPath(const std::string& path);
// The file name with its extension, without directory.
std::string FileNameOf(const std::string& path);

// Creates the directory and every missing parent; succeeds when it exists
// afterwards, else fails with the message the tools print: "cannot create
// the directory 'DIR': " and the system's reason (for the first part that
// could not be made).
TStatus CreateDirectories(const std::string& dir);
// The directory that holds the running program file.
std::string ProgramDirectory();
bool SetCurrentDirectory(const std::string& dir);

// Game files on Linux are often stored in lower or mixed case while the
// program composes companion names in upper case. Returns dir + the name of
// an existing regular file in dir whose name equals `name` ignoring ASCII
// case; a composed name ending in "." alone (no extension) also matches the
// file without the dot. The exact name wins when it exists. "" when none.
// `dir` may be empty or end in '/'.
std::string FindFileNoCase(const std::string& dir, const std::string& name);
// The file `name` that an import needs from dir (found in any case), or why
// it cannot be read, ending in what needs it: "missing from DIR (the page
// file needs it)", "is a directory, not a file; the page file needs the
// file" for needer "the page file".
TOutcome<std::string> FindNeededFile(const std::string& dir, const std::string& name, const std::string& needer);
// The same for a composed full path: splits it into directory and name.
std::string FindPathNoCase(const std::string& path);

// Upper- and lower-casing of bytes read as Latin-1 (ASCII and the accented
// Latin-1 letters).
char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string s);
std::string LowerCase(std::string s);
