#pragma once
// Name parts of file names written with "/" or "\" separators: the file-name
// part, the name without its extension and the name with another extension.
// A dot in a folder name is no extension.
#include <string>

// The file-name part of a path (after the last "/" or "\").
std::string BareFileName(const std::string& name);
// The name without its extension (the part from the last "." of the file
// name on).
std::string WithoutExtension(const std::string& name);
// The name with its extension replaced by ext (ext begins with "."); ext is
// appended when the name has none.
std::string ChangeExtension(const std::string& name, const std::string& ext);
