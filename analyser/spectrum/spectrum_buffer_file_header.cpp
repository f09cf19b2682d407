/*
 * Builds a fresh buffer file header in memory only; writing it to disk is left to the caller.
 */
#include "analyser/spectrum/spectrum_buffer_file_header.h"

#include <cstring>

void SpecBufferFileHeader_Init(T_SpecBufferFileHeader* header, uint32_t maxFileSize) {
  if (!header) return;
  std::memset(header, 0, sizeof(*header));
  // Copies 54 characters without the NUL; the memset has already zeroed the other 10 of the field.
  std::memcpy(header->szTextLine, SPEC_BUFFER_TEXT_LINE, sizeof(SPEC_BUFFER_TEXT_LINE) - 1);
  header->dwHeaderSize = SPEC_BUFFER_HEADER_SIZE;
  header->dwEntrySize = SPEC_BUFFER_NEW_ENTRY_SIZE;
  header->dwMaxFileSize = maxFileSize;
  header->llNextIndex = 0;
  header->dwWritePos = SPEC_BUFFER_HEADER_SIZE;
}
