// The detector's folders: the program folder (where the executable lies) with its "data" and
// "images" folders below it. Every path ends in "/".
#pragma once

#include <string>

namespace qvt {

struct TProgramFolders {
  std::string rootdir;    // the program folder
  std::string DataDir;    // rootdir + "data/": the data files
  std::string ImagesDir;  // rootdir + "images/": the saved pictures
};

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// The folders below RootDir; "data" and "images" are made when missing. A folder that cannot be
// made is not reported here: the first file operation in it fails and says why.
TProgramFolders DefineAppDirectories(const std::string& RootDir);

}  // namespace qvt
