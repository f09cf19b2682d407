// The modification time of an open file, which stands in for the recording time of files that
// carry none.
#pragma once

// Whole Unix seconds of the last change of the file behind the descriptor; 0 when unknown.
double FileModificationTime(int fileDescriptor);
