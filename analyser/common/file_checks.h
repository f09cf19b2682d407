// Tests for files and folders, and the file name of a path. Paths are the analyser's texts; "/"
// and "\" both separate folders (a "\" comes with names from elsewhere).
#pragma once

// 2 when the path names a file, 1 a folder, 0 nothing. A path with "*" or "?" tests the first
// match of the pattern.
int UTL_FileOrDirExists(const char* path);

// UTL_FileOrDirExists's answer for an existing path; otherwise 1 when the part of the path (at
// most 254 characters) in front of its last separator is an existing folder, else 0 (also for a
// path without a separator).
int UTL_FileOrParentDirExists(const char* path);

// Replaces the path by the name behind its last separator and gives 1; gives 0 and leaves the
// path unchanged when it has no separator or when a blank, a control character or the end
// follows the last one.
int UTL_StripPath(char* path);
