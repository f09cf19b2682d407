#include "analyser/common/crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(Crc16, KnownValues) {
  EXPECT_EQ(CRC16_Block("abc", 3), 0x0D82);
  EXPECT_EQ(CRC16_Block("", 0), 0x4846);
  EXPECT_EQ(CRC16_Block(nullptr, 5), 0x4846);
  EXPECT_EQ(CRC16_String("abc", CRC16_START), 0x0D82);
  // A block may be taken in pieces.
  EXPECT_EQ(CRC16_Update("c", 1, CRC16_Update("ab", 2, CRC16_START)), 0x0D82);
}

TEST(Crc16, RandomBuffersAgreeWithPythonsCrcHqx) {
  // The register takes the message bytes in at its low end, so that the CRC of a message M is
  // python's crc_hqx (which shifts each byte in at the top) of "HF" (the start value 0x4846)
  // followed by M without its last two bytes, XORed with those two bytes.
  std::mt19937 random(5);
  platform::files::TempFolder folder;
  std::string data = folder.file("buffers.txt");
  std::ostringstream hex, ours;
  for (int n = 0; n < 200; ++n) {
    std::string buffer(2 + random() % 3000, '\0');
    for (char& b : buffer) b = static_cast<char>(random());
    for (unsigned char b : buffer) {
      char digits[3];
      std::snprintf(digits, sizeof(digits), "%02x", b);
      hex << digits;
    }
    hex << "\n";
    ours << CRC16_Block(buffer.data(), static_cast<int>(buffer.size())) << "\n";
  }
  WriteWholeFile(data, hex.str());
  std::string script = folder.file("crc.py");
  WriteWholeFile(
      script,
      "import binascii, sys\n"
      "for line in open(sys.argv[1]):\n"
      "    m = bytes.fromhex(line.strip())\n"
      "    print(binascii.crc_hqx(b'HF' + m[:-2], 0) ^ int.from_bytes(m[-2:], 'big'))\n");
  CommandResult python =
      RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(data));
  ASSERT_EQ(python.exitCode, 0) << python.output;
  EXPECT_EQ(python.output, ours.str());
}

}  // namespace
