// URL splitters, byte order, Base64, SHA-1 and the WebSocket accept value; the codecs against
// python3's own.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analyser/streams/net/inet_base64.h"
#include "analyser/streams/net/inet_byte_order.h"
#include "analyser/streams/net/inet_sha1.h"
#include "analyser/streams/net/inet_url.h"
#include "analyser/streams/net/inet_websocket_key.h"
#include "analyser/streams/files/streams_test_support.h"

namespace {

std::string Text(const char* part) { return part != nullptr ? part : "(null)"; }

TEST(InetUrl, StreamUrlsSplitIntoTheirParts) {
  // The cases fix these rules: a leading "URL:" is skipped, control characters inside the scheme
  // are dropped, and the text ends at the first blank. The scheme keeps its case though its kind
  // is found without regard to it. An unknown or missing scheme gives kind 0, and a missing port
  // gives 0.
  struct T_Case {
    const char* url;
    const char* scheme;
    const char* host;
    const char* path;
    const char* rest;
    const char* fragment;
    int kind;
    int port;
  } const cases[] = {
      {"URL:http://host:8000/a/b#frag", "http", "host", "a/b", nullptr, "frag", 1, 8000},
      {"http://host", "http", "host", nullptr, nullptr, nullptr, 1, 0},
      {"HTTPS://h/x?y=1 trailing words", "HTTPS", "h", "x?y=1", nullptr, nullptr, 2, 0},
      {"rawtcp://10.0.0.1:4000/", "rawtcp", "10.0.0.1", "", nullptr, nullptr, 6, 4000},
      {"t\tc\r\np://stream:7", "tcp", "stream", nullptr, nullptr, nullptr, 7, 7},
      {"mailto:someone@example.org", "mailto", nullptr, nullptr, "someone@example.org", nullptr, 4,
       0},
      {"file:/x/y", "file", nullptr, "x/y", nullptr, nullptr, 9, 0},
      {"gopher://g", "gopher", "g", nullptr, nullptr, nullptr, 0, 0},
      {"//share/dir", nullptr, "share", "dir", nullptr, nullptr, 0, 0},
      {"plain.ogg", nullptr, nullptr, nullptr, "plain.ogg", nullptr, 0, 0},
  };
  for (const T_Case& c : cases) {
    char buffer[128];
    // The splitter takes a writable text, so each case works on its own copy. A new case must stay
    // below 128 characters.
    std::strcpy(buffer, c.url);
    T_UrlParts parts;
    // The result is 0 even for a plain file name, so it says nothing about whether a URL was
    // found; the parts do.
    EXPECT_EQ(INET_SplitURL(buffer, &parts), 0);
    EXPECT_EQ(Text(parts.scheme), Text(c.scheme)) << c.url;
    EXPECT_EQ(Text(parts.host), Text(c.host)) << c.url;
    EXPECT_EQ(Text(parts.path), Text(c.path)) << c.url;
    EXPECT_EQ(Text(parts.rest), Text(c.rest)) << c.url;
    EXPECT_EQ(Text(parts.fragment), Text(c.fragment)) << c.url;
    EXPECT_EQ(parts.kind, c.kind) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
  }
}

TEST(InetUrl, PseudoUrlsOfTheNetworkAudioPorts) {
  struct T_Case {
    const char* text;
    int result;
    int kind;
    const char* host;
    int port;
  } const cases[] = {
      {"udp://239.1.2.3:5000", 20, 8, "239.1.2.3", 5000},
      {"TCP://radio:  +50001", 20, 7, "radio", 50001},
      {"http://h", 8, 1, "h", -1},
      {"raw://h:", 7, 6, "h", -1},
      {"COM3", 1, 10, "COM3", 3},
      {"  COM12", 1, 10, "  COM12", 12},
      {"COM3x", 0, 0, "COM3x", -1},
      {"COM0", 0, 0, "COM0", -1},
      {"192.168.1.5:80", 0, 0, "192.168.1.5", 80},
  };
  for (const T_Case& c : cases) {
    int kind = -9, port = -9;
    char host[80];
    EXPECT_EQ(INET_ParseURL(c.text, &kind, host, &port), c.result) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_STREQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
  const std::string longHost = "tcp://" + std::string(100, 'h') + ":9";
  char host[80];
  int port = 0;
  // The host is cut to 79 characters and a terminator, the size of the array, but the result
  // counts the full 108 characters and the port after the long host is still found.
  EXPECT_EQ(INET_ParseURL(longHost.c_str(), nullptr, host, &port),
            static_cast<int>(longHost.size()));
  EXPECT_EQ(std::string(host), std::string(79, 'h'));
  EXPECT_EQ(port, 9);
  // Each output may be null when the caller wants only the length.
  EXPECT_EQ(INET_ParseURL("udp://x:1", nullptr, nullptr, nullptr), 9);
}

TEST(InetUrl, KindNamesAndCharacterReplacement) {
  const char* const names[] = {"OFF", "HTTP", "HTTPS", "FTP",  "MAILTO",  "???",
                               "RAW", "TCP",  "UDP",   "FILE", "COM_PORT"};
  for (int kind = 0; kind <= 10; ++kind) EXPECT_STREQ(INET_ProtocolName(kind), names[kind]);
  EXPECT_STREQ(INET_ProtocolName(-1), "???");
  char path[] = "a/b/c/d";
  // The count limits the characters looked at, not the replacements: the first four hold the
  // slashes at 1 and 3, and the one at 5 stays.
  EXPECT_EQ(INET_ReplaceChar(path, 4, '/', '\\'), 2);
  EXPECT_STREQ(path, "a\\b\\c/d");
}

// Each call takes the address of the cursor and moves it on, so the calls must follow the layout
// of the data: 2 + 2 + 4 + 4 = 12 bytes.
TEST(InetByteOrder, ReadersAndWritersMoveTheCursorByTheirWidth) {
  uint8_t bytes[12];
  uint8_t* out = bytes;
  INET_WriteBigEndian16(0xA1B2, &out);
  INET_WriteLittleEndian16(0xC3D4, &out);
  INET_WriteBigEndian32(0x01020304, &out);
  INET_WriteLittleEndian32(0xF5E6D7C8, &out);
  EXPECT_EQ(out, bytes + 12);
  const uint8_t expected[] = {0xA1, 0xB2, 0xD4, 0xC3, 1, 2, 3, 4, 0xC8, 0xD7, 0xE6, 0xF5};
  // Comparing the raw bytes first catches a swapped order that a writer and a reader would share
  // and so cancel out on the way back.
  EXPECT_EQ(std::memcmp(bytes, expected, 12), 0);
  const uint8_t* in = bytes;
  EXPECT_EQ(INET_ReadBigEndian16(&in), 0xA1B2);
  EXPECT_EQ(INET_ReadLittleEndian16(&in), 0xC3D4);
  EXPECT_EQ(INET_ReadBigEndian32(&in), 0x01020304u);
  EXPECT_EQ(INET_ReadLittleEndian32(&in), 0xF5E6D7C8u);
  EXPECT_EQ(in, bytes + 12);
}

// The area is one byte larger than the encoder is told, and that byte holds a mark which is not a
// Base64 character, so a write past the capacity shows. A refused encoding comes back as an empty
// string.
std::string Encode(const std::string& data, int lineBreak, int capacity = 4096) {
  std::vector<char> out(static_cast<size_t>(capacity) + 1, '#');
  const int n = INET_Base64Encode(reinterpret_cast<const unsigned char*>(data.data()),
                                  static_cast<int>(data.size()), out.data(), capacity, lineBreak);
  EXPECT_EQ(out[static_cast<size_t>(capacity)], '#') << "written beyond the capacity";
  return std::string(out.data(), static_cast<size_t>(n));
}

TEST(InetBase64, ShortTextsAndTheCapacityRule) {
  EXPECT_EQ(Encode("a", 0), "YQ==");
  EXPECT_EQ(Encode("ab", 0), "YWI=");
  EXPECT_EQ(Encode("abc", 0), "YWJj");
  // "abc" needs 3 * 4 / 3 + 4 + 1 = 9 bytes.
  EXPECT_EQ(Encode("abc", 0, 8), "");
  EXPECT_EQ(Encode("abc", 0, 9), "YWJj");
  // A large line-break figure adds next to nothing to the estimate; the lines still must fit.
  EXPECT_EQ(Encode(std::string(300, 'x'), 1000, 406), "");
  // 300 bytes make 400 characters, which fill six lines of at most 72, so 406 with the newlines,
  // and one byte more is required. The figure 1000 only switches the breaks on; it does not set
  // the line length.
  EXPECT_EQ(Encode(std::string(300, 'x'), 1000, 407).size(), 406u);

  unsigned char out[16];
  // An incomplete last group spoils the whole text: the result is 0 although the first four
  // characters are valid.
  EXPECT_EQ(INET_Base64Decode("YWJjZ", 5, out, sizeof out), 0);
  EXPECT_EQ(INET_Base64Decode("YQ==", 4, out, sizeof out), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "a");
  // Blanks and line ends are skipped wherever they stand, even inside a group of four.
  EXPECT_EQ(INET_Base64Decode("Y W\r\nI=", 7, out, sizeof out), 2);
  // Padding ends the data, so a second encoded text behind it makes the whole input invalid.
  EXPECT_EQ(INET_Base64Decode("YQ==YQ==", 8, out, sizeof out), 0);
  EXPECT_EQ(INET_Base64Decode("YWJj", 4, out, 2), 0) << "does not fit";
  // An empty text gives 0 as well, the same result as a refused one.
  EXPECT_EQ(INET_Base64Decode("", 0, out, sizeof out), 0);
}

TEST(InetBase64, AgreesWithPythonOverRandomDataWithAndWithoutLineBreaks) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(random());
  std::string hex;
  for (unsigned char c : data) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  // Python prints each newline of the broken text as a backslash and an n, so every encoding stays
  // on one line of output; the loop below escapes its own text in the same way.
  const std::string python = RunPython(
      "import base64,sys\n"
      "d=bytes.fromhex(sys.argv[1])\n"
      "for n in (0,1,2,3,53,54,55,56,1000):\n"
      "  e=base64.b64encode(d[:n]).decode()\n"
      "  print(e)\n"
      "  print(''.join(e[i:i+72]+'\\\\n' for i in range(0,len(e),72)))\n",
      hex);
  std::string ours;
  // The sizes must match the list in the script. They surround a full line: 54 bytes give exactly
  // 72 characters, and 55 start a second line.
  for (int n : {0, 1, 2, 3, 53, 54, 55, 56, 1000}) {
    const std::string part = data.substr(0, static_cast<size_t>(n));
    ours += Encode(part, 0) + "\n";
    std::string broken = Encode(part, 1);
    std::string escaped;
    for (char c : broken) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    ours += escaped + "\n";
    // And back.
    const std::string text = Encode(part, 1);
    // One byte more than the data, which also keeps the area from being empty for the size 0.
    std::vector<unsigned char> back(part.size() + 1);
    const int decoded = INET_Base64Decode(text.c_str(), static_cast<int>(text.size()), back.data(),
                                          static_cast<int>(back.size()));
    EXPECT_EQ(std::string(back.begin(), back.begin() + decoded), part) << n;
  }
  EXPECT_EQ(ours, python);
}

// Feeds the data in pieces, the last one as short as needed. A piece size of 0 would never
// advance. Empty data makes no update call at all, so the digest comes from the start and the end
// alone.
std::string Sha1Hex(const std::string& data, size_t piece) {
  T_SHA1_Context context;
  SHA1_Init(&context);
  for (size_t i = 0; i < data.size(); i += piece) {
    const size_t n = std::min(piece, data.size() - i);
    SHA1_Update(&context, reinterpret_cast<const uint8_t*>(data.data() + i),
                static_cast<uint32_t>(n));
  }
  uint8_t digest[20];
  SHA1_Final(&context, digest);
  std::string hex;
  for (uint8_t b : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

TEST(InetSha1, DigestsAgreeWithPythonAroundTheBlockBoundaries) {
  const std::string python = RunPython(
      "import hashlib\n"
      "for n in (0,1,55,56,63,64,65,119,120,1000,100000):\n"
      "  print(hashlib.sha1(bytes((i*7+3)%256 for i in range(n))).hexdigest())\n",
      "");
  std::string ours;
  // SHA-1 pads with one byte and an 8 byte length, so 55 bytes just fill a block of 64 and 56 need
  // a second one; 119 and 120 are the same border one block later.
  for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000, 100000}) {
    std::string data;
    for (size_t i = 0; i < n; ++i) data += static_cast<char>((i * 7 + 3) % 256);
    // A piece of n + 1 takes everything in one call and is not 0 even for empty data.
    const std::string whole = Sha1Hex(data, n + 1);
    // 13 does not divide 64, so pieces run across the block borders and leave part of a block
    // waiting for the next call.
    EXPECT_EQ(Sha1Hex(data, 13), whole) << "pieces of any size give the same digest";
    ours += whole + "\n";
  }
  EXPECT_EQ(ours, python);
  EXPECT_EQ(Sha1Hex("Franz jagt im komplett verwahrlosten Taxi quer durch Bayern", 100),
            "68ac906495480a3404beee4874ed853a037a7a8f");
}

TEST(InetWebSocketKey, TheAcceptValueOfTheProtocolsExampleAndTheRoomItNeeds) {
  char out[64];
  ASSERT_EQ(INET_MakeWebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ==", out, out + sizeof out), 1);
  EXPECT_STREQ(out, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  char exact[30];
  std::memset(exact, '#', sizeof exact);
  // The digest of 20 bytes makes 28 characters, and the terminator needs a 29th. The last argument
  // points behind the area, so + 28 is one byte short and + 29 just enough.
  EXPECT_EQ(INET_MakeWebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ==", exact, exact + 28), 0);
  EXPECT_EQ(exact[28], '#') << "nothing written at the end of the area";
  EXPECT_EQ(INET_MakeWebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ==", exact, exact + 29), 1);
  EXPECT_EQ(std::strlen(exact), 28u);

  const std::string key(300, 'k');
  // Python hashes 216 key characters and the fixed text of 36 behind them, 252 bytes in all, which
  // shows that a long key is cut and not refused.
  const std::string python = RunPython(
      "import hashlib,base64\n"
      "print(base64.b64encode(hashlib.sha1(b'k'*216+b'258EAFA5-E914-47DA-95CA-C5AB0DC85B11')"
      ".digest()).decode())\n",
      "");
  ASSERT_EQ(INET_MakeWebSocketAcceptKey(key.c_str(), out, out + sizeof out), 1);
  EXPECT_EQ(std::string(out) + "\n", python) << "only the first 216 characters of a key count";
}

}  // namespace
