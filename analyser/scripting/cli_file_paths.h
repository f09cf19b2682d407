// Names of the files that scripts open, read, write and test. Scripts come from the command
// window, but also from other program instances and, through the HTTP server, from the network,
// so a script's file name never reaches outside the data-files folder: "\" counts as "/", a
// relative name lies in the folder, an absolute one must lie inside it, and no part of a name may
// be "..". Sub-folders of the data-files folder are allowed.
#pragma once

// The path of the script's file name (an analyser text) in `path` (size bytes): 1, or 0 when the
// name is empty, leaves the folder, names the folder itself, does not fit, or no data-files
// folder is set.
int CLI_ResolveDataFilePath(const char* name, char* path, int size);
