// The multipart upload parser: file names, part data handed to the sink unchanged whatever the
// pieces it arrives in, malformed forms; and curl uploading files to the server.
#include "analyser/streams/http/http_multipart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

// What the sink was given: the data of each file by its name, in the order opened.
std::vector<std::string> names;
// Global like the other records here, because the sink's lambdas are stored as plain function
// pointers and so cannot capture anything.
std::map<std::string, std::string> files;
// Openings minus closings; 0 after a form means that each file opened was closed.
int stillOpen = 0;

// The entries are positional, so they must keep the member order of T_HttpApplication: the event
// handler first, and the open, write and close calls of the upload sink last.
const T_HttpApplication kStoringApplication = {
    [](T_HttpConnection* connection, int event) {
      if (event != HTTP_EVENT_UPLOAD_DONE) return HttpSrv_FileServerEvent(connection, event);
      HttpConn_RamFileAlloc(connection, 64);
      // The reply text carries the file count, which lets the curl test check what the server
      // counted by looking at the output.
      HttpConn_RamFileAppendText(connection,
                                 ("stored " + std::to_string(connection->uploadFilesDone)).c_str());
      connection->ramResponse = 1;
      return HTTP_STATUS_CREATED;
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](T_HttpConnection*, const char* name, long) {
      names.push_back(name);
      // Creates the entry at opening, so a file without data still shows up as an empty string.
      files[name];
      ++stillOpen;
      return true;
    },
    [](T_HttpConnection*, const uint8_t* data, int length) {
      // Data belongs to the name opened last. That holds because the parser closes one file before
      // it opens the next; the append is needed because a file arrives in several pieces.
      files[names.back()].append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    },
    [](T_HttpConnection*) { --stillOpen; },
};

// A fixed seed gives the same bytes on each run, since the standard defines the output of
// std::mt19937 exactly. The bytes cover all values, NUL, CR and LF included.
std::string RandomBytes(size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  std::mt19937 random(seed);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

struct Part {
  std::string disposition;  // behind "Content-Disposition: "
  std::string data;
};

std::string Form(const std::string& boundary, const std::vector<Part>& parts) {
  std::string body;
  for (const Part& part : parts) {
    // The CR LF behind the data is the start of the next marker and not part of the file, so tests
    // compare the stored data with part.data alone.
    body += "--" + boundary + "\r\nContent-Disposition: " + part.disposition +
            "\r\nContent-Type: application/octet-stream\r\n\r\n" + part.data + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  // Content-Length counts the body from the first "--" to the CR LF behind the closing boundary,
  // so the header can be put together only once the body is complete.
  return "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=" +
         boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class HttpMultipartTest : public ::testing::Test {
 protected:
  HttpMultipartTest() {
    platform::testing::EnsureApplication();
    names.clear();
    files.clear();
    stillOpen = 0;
    HttpSrv_SetApplication(&kStoringApplication);
  }
  // Takes the application away again, so that later tests do not run with this sink.
  ~HttpMultipartTest() override { HttpSrv_SetApplication(nullptr); }

  // Feeds the request in pieces of `piece` bytes; false when the parser stopped.
  bool Feed(const std::string& request, size_t piece) {
    T_HttpConnection* c = paired_.connection;
    // Clears the parser's own state and nothing else. The file count and the closing flag live in
    // the connection, so a test that feeds several forms resets them itself.
    HttpSrv_MultipartInit(&c->multipart);
    bool wellFormed = true;
    for (size_t at = 0; at < request.size() && wellFormed; at += piece) {
      const std::string chunk = request.substr(at, piece);
      wellFormed =
          HttpSrv_ParseMultipart(c, &c->multipart, chunk.data(), static_cast<int>(chunk.size()));
    }
    return wellFormed;
  }
  PairedConnection paired_;
};

TEST_F(HttpMultipartTest, FilesArriveWholeWithShortNamesInAnyPieces) {
  // Data that holds line ends, dashes and the start of the marker without the boundary.
  const std::string first = "line one\r\n--not the boundary\r\n-\r\n--Bound" + RandomBytes(3000, 1);
  // The data ends in CR LF, directly followed by the CR LF of the marker. Just the second pair may
  // be removed.
  const std::string second = RandomBytes(700, 2) + "\r\n";
  const std::string request =
      Form("Boundary123", {{"form-data; name=\"a\"; filename=\"my long file name.txt\"", first},
                           {"form-data; name=\"b\"; filename=\"C:\\data\\b.dat\"", second},
                           {"form-data; name=\"comment\"", "not a file"}});
  // Whole, in single bytes, in 7s and in 1000s: the small pieces split the markers and header
  // lines at many places, and the whole request overflows the window several times.
  for (size_t piece : {request.size(), size_t{1}, size_t{7}, size_t{1000}}) {
    names.clear();
    files.clear();
    // Without this the closing flag of the previous round would make the parser drop the parts
    // behind the first boundary.
    paired_.connection->uploadFilesDone = paired_.connection->closingBoundarySeen = 0;
    ASSERT_TRUE(Feed(request, piece)) << piece;
    // The third part has no file name, so it must neither open a file nor raise the count.
    EXPECT_EQ(names, (std::vector<std::string>{"my_long_.txt", "b.dat"})) << piece;
    EXPECT_EQ(files["my_long_.txt"], first) << piece;
    EXPECT_EQ(files["b.dat"], second) << piece;
    EXPECT_EQ(stillOpen, 0);
    EXPECT_EQ(paired_.connection->uploadFilesDone, 2);
    EXPECT_TRUE(paired_.connection->closingBoundarySeen);
    EXPECT_STREQ(paired_.connection->uploadNames[0], "my_long_.txt");
  }
}

TEST_F(HttpMultipartTest, TheTwentyFirstFileGetsNoNameAndFormsWithoutBoundaryFail) {
  std::vector<Part> parts;
  for (int i = 0; i < 21; ++i) {
    parts.push_back({"form-data; name=\"f\"; filename=\"f" + std::to_string(i) + ".txt\"",
                     "data " + std::to_string(i)});
  }
  ASSERT_TRUE(Feed(Form("xyz", parts), 100));
  // Parts f0 to f19 fill the 20 slots. The part f20 is parsed to its end but opens nothing, and
  // the form still counts as well-formed.
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.back(), "f19.txt");
  EXPECT_EQ(files["f19.txt"], "data 19");
  EXPECT_EQ(paired_.connection->uploadFilesDone, 20);

  std::string noBoundary = Form("xyz", parts);
  // The 13 characters are the blank, "boundary=" and "xyz". The type remains multipart/form-data,
  // so the refusal comes from the absent boundary alone.
  noBoundary.replace(noBoundary.find(" boundary=xyz"), 13, "");
  EXPECT_FALSE(Feed(noBoundary, 100));
  std::string otherType = Form("xyz", parts);
  // Here the boundary stays and the type changes, which tests the other reason for refusal.
  otherType.replace(otherType.find("multipart/form-data"), 19, "text/plain");
  EXPECT_FALSE(Feed(otherType, 100));
}

TEST_F(HttpMultipartTest, TheWindowHoldsBackBytesThatMayStartAMarker) {
  T_MultipartState state;
  HttpSrv_MultipartInit(&state);
  std::memcpy(state.marker, "\r\n--ab", 6);
  state.markerLength = 6;
  // Fills the window by hand, without the parser, to put the marker exactly at the end: 4 data
  // bytes and 6 marker bytes make a fill of 10.
  std::memcpy(state.window, "data\r\n--ab", 10);
  state.fill = 10;
  EXPECT_EQ(HttpSrv_MultipartFindBoundary(&state), -1);  // nothing behind the marker yet
  state.window[state.fill++] = '-';
  EXPECT_EQ(HttpSrv_MultipartFindBoundary(&state), 4);
  // Removing "data" leaves 7 bytes, the marker and one '-', so 7 - 6 = 1 byte could be used
  // without cutting a marker.
  EXPECT_EQ(HttpSrv_MultipartConsume(&state, 4), 7 - 6);
  // 100 is cut to the 7 bytes present; the fill becomes 0 and the result 0 - 6.
  EXPECT_EQ(HttpSrv_MultipartConsume(&state, 100), -6);
  EXPECT_EQ(state.fill, 0);
}

TEST_F(HttpMultipartTest, CurlUploadsFilesToTheServer) {
  platform::files::TempFolder folder;
  // Far larger than the window, so the file has to pass through in many pieces.
  const std::string big = RandomBytes(200000, 3);
  WriteWholeFile(folder.file("big.bin"), big);
  WriteWholeFile(folder.file("small.txt"), "small file\n");
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(&kStoringApplication);
  // The empty "Expect:" stops curl from sending that header and waiting for a "100 Continue"
  // before the body. The note is a field without a file name and must not be stored.
  const CommandResult result =
      ServeWhile({"curl", "-s", "-S", "-i", "--max-time", "10", "-H", "Expect:", "-F",
                  "big=@" + folder.file("big.bin"), "-F", "note=hello", "-F",
                  "small=@" + folder.file("small.txt") + ";filename=my long file name.txt",
                  server.url("/upload")});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("200 OK"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("stored 2"), std::string::npos) << result.output;
  EXPECT_EQ(names, (std::vector<std::string>{"big.bin", "my_long_.txt"}));
  EXPECT_EQ(files["big.bin"], big);
  EXPECT_EQ(files["my_long_.txt"], "small file\n");
}

TEST_F(HttpMultipartTest, UploadsWithoutLengthTooLargeOrUnfinishedAreRefused) {
  platform::files::TempFolder folder;
  ServerForTest server(folder.path());
  HttpSrv_SetApplication(&kStoringApplication);
  // The script turns '|' into CR LF, which keeps the requests readable as arguments. It prints the
  // first reply line and accepts a reset, which may follow when the server closes before it has
  // read everything.
  const char client[] = R"(
import socket, sys
for request in sys.argv[2:]:
    s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)
    s.sendall(request.encode().replace(b'|', b'\r\n'))
    reply = b''
    try:
        while True:
            d = s.recv(4096)
            if not d: break
            reply += d
    except ConnectionResetError:
        pass
    print('reply', reply.split(b'\r\n')[0].decode())
)";
  // Ends behind a complete header line, so another '|' ends the header. That is how the first
  // request comes to have no Content-Length.
  const std::string head = "POST /u HTTP/1.1|Content-Type: multipart/form-data; boundary=q|";
  // The second request is refused by its declared length, before any body is parsed. The third
  // body is exactly 50 bytes long: all of it arrives, but no closing boundary does.
  const CommandResult result = ServeWhile(PythonCommand(
      client,
      {std::to_string(server.port()), head + "|--q|", head + "Content-Length: 20000000||--q|",
       head + "Content-Length: 50||--q|Content-Disposition: form-data; name=a||x|"}));
  EXPECT_EQ(result.output,
            "reply HTTP/1.1 400 Bad Request\nreply HTTP/1.1 507 Insufficient Storage\n"
            "reply HTTP/1.1 400 Bad Request\n");
}

}  // namespace
