#ifndef SCRIPT_FILES_H
#define SCRIPT_FILES_H

#include <string>

// Files named by scripts, in UTF-8: a relative name resolves against the
// folder of the running script's scene (the working folder for a scene never
// saved), and the path is cleaned of "." and "..".

bool dir_exists(const std::string& name);
// A regular file.
bool file_exists(const std::string& name);
// Every byte of the file, unchanged; "" with a WARNING naming the path for a
// missing file, a folder or a file that cannot be read.
std::string read_file(const std::string& name);
// Replaces the file's whole content with the text's bytes: written to a
// temporary file in the same folder that is renamed over the target, so the
// file holds either its old or its new content at every moment. No folder is
// made. False, with a WARNING naming the path, on any failure.
bool write_file(const std::string& name, const std::string& text);

#endif
