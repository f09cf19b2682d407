// Requests of the HTTP server on a socket pair: methods, header fields, the query list, the
// request log line; the content-type and extension tables; the module's text functions.
#include "analyser/streams/http/http_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/http/http_text.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

// What the application saw of the latest request; it refuses every request with 9.
struct Seen {
  int method;
  long contentLength;
  unsigned connectionBits, upgradeBits;
  uint32_t contentKind;
  // Owned copies, not pointers into the connection: the refusal that follows Record ends the
  // connection before the tests read these fields.
  std::string localPath;
  std::string parameters;  // "name|value" lines, "-" for no value
  int withValue;
  int listBytes;  // of the query list, its closing empty entry included
} seen;

int Record(T_HttpConnection* c, int) {
  // The values are matched by position, so their order must follow the members of Seen. The last
  // one starts at 1 to count the closing empty entry: two entries of 3 characters give 1 + 4 + 4 =
  // 9.
  seen = {c->method,
          c->requestContentLength,
          c->connectionBits,
          c->upgradeBits,
          c->contentKind,
          c->localPath,
          "",
          c->paramsWithValue,
          1};
  for (const char* p = c->queryList; *p != '\0'; p += std::strlen(p) + 1) {
    seen.listBytes += static_cast<int>(std::strlen(p)) + 1;
  }
  char name[HTTP_QUERY_SIZE];
  // Only a null name ends the walk. A null value may also mean a parameter without "=", which is
  // recorded as "-".
  for (int i = 0; HttpSrv_GetParamName(c, i, name, sizeof name) != nullptr; ++i) {
    const char* value = HttpSrv_GetParamValue(c, i);
    seen.parameters += std::string(name) + "|" + (value != nullptr ? value : "-") + "\n";
  }
  return HTTP_STATUS_FORBIDDEN;
}

// Only the first callback is set, so Record sees the request events and its result decides the
// reply.
const T_HttpApplication kRecordingApplication = {
    Record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

class HttpRequestTest : public ::testing::Test {
 protected:
  // The member initializers run before this body, so paired_ already holds its first connection
  // when the server is set up here.
  HttpRequestTest() {
    platform::testing::EnsureApplication();
    server_ = std::make_unique<ServerForTest>(folder_.path(), false);
  }
  // Parses the request on a fresh socket pair; gives what the engine sent back.
  std::string Parse(const std::string& request) {
    // The parser is called directly, so the checks of ReadRequestHeader (NUL bytes, bare line
    // ends, a full buffer) do not run. The request must fit into requestHeader, because the length
    // passed on is that of the whole string, not of the copy.
    T_HttpConnection* c = paired_->connection;
    snprintf(c->requestHeader, sizeof c->requestHeader, "%s", request.c_str());
    c->requestHeaderLength = static_cast<int>(request.size());
    HttpSrv_ParseRequest(c, c->requestHeader, c->requestHeaderLength);
    return paired_->received();
  }
  // A new socket pair; the old one goes first, so that its end cannot take the new connection
  // for its own when the new one gets the old one's descriptor and memory.
  void Renew() {
    paired_.reset();
    paired_ = std::make_unique<PairedConnection>();
  }
  // Members are destroyed in reverse order: the connection goes first, then the server, and last
  // the folder that serves as its root.
  platform::files::TempFolder folder_;
  std::unique_ptr<ServerForTest> server_;
  std::unique_ptr<PairedConnection> paired_ = std::make_unique<PairedConnection>();
};

TEST_F(HttpRequestTest, TheQueryIsDecodedIntoTheParameterList) {
  // "%41" becomes "A" and "+" a blank. "%00" adds no character and the malformed "%zz" loses just
  // its percent sign, so d ends up as "zzz". The fragment from "#" on belongs to no parameter.
  const char request[] = "GET /page.html?a=1&b=x%41+y&c&d=%00z%zz#frag HTTP/1.1\r\nHost: h\r\n\r\n";
  WriteWholeFile(folder_.file("page.html"), "page");
  const std::string reply = Parse(request);
  EXPECT_NE(reply.find("\r\n\r\npage"), std::string::npos) << reply;
  EXPECT_TRUE(ServerLogged("reads " + folder_.file("page.html") + "?a=1&b=xA y&c&d=zzz"));

  HttpSrv_SetApplication(&kRecordingApplication);
  // The served page has ended the first connection, as every response does, so the second request
  // needs a new one.
  Renew();
  Parse(request);
  EXPECT_EQ(seen.parameters, "a|1\nb|xA y\nc|-\nd|zzz\n");
  // a, b and d count; c has no "=".
  EXPECT_EQ(seen.withValue, 3);
}

TEST_F(HttpRequestTest, AnOverlongQueryStaysInsideItsArea) {
  HttpSrv_SetApplication(&kRecordingApplication);
  std::string query;
  // As sent, the 60 parameters take 650 characters. Decoded, p0 to p9 need 6 bytes each with their
  // NUL and the other 50 need 7, together 410.
  for (int i = 0; i < 60; ++i) query += "p" + std::to_string(i) + "=%41%42&";
  Parse("GET /x.txt?" + query + " HTTP/1.1\r\n\r\n");
  EXPECT_EQ(seen.method, HTTP_METHOD_GET);
  // Whole parameters "pN=AB" fill the area; the last one may be cut, nothing runs past it.
  std::string expected;
  // Builds just as many lines as arrived, so the test does not depend on the exact size of the
  // area.
  for (int i = 0; i < 60 && expected.size() < seen.parameters.size(); ++i) {
    expected += "p" + std::to_string(i) + "|AB\n";
  }
  // Rules out an almost empty list passing the comparison, and keeps the subtraction below from
  // wrapping round.
  ASSERT_GT(seen.parameters.size(), 150u);
  // Starting at size - 2 skips the final newline and finds the one before the last line, which may
  // be cut and is left out. For "p0|AB\np1|A\n" the search starts at 9 and finds 5, so only
  // "p0|AB" is compared.
  const size_t lastLine = seen.parameters.rfind('\n', seen.parameters.size() - 2);
  EXPECT_EQ(seen.parameters.substr(0, lastLine), expected.substr(0, lastLine));
  EXPECT_LE(seen.listBytes, HTTP_QUERY_SIZE);
}

TEST_F(HttpRequestTest, FieldNamesIgnoreCaseButMethodsDoNot) {
  HttpSrv_SetApplication(&kRecordingApplication);
  // No Page.JSON is created in the folder: getting 403 and not 404 shows that the application is
  // asked before the file is opened.
  const std::string reply = Parse(
      "HEAD /Page.JSON HTTP/1.1\r\ncontent-length: 12\r\nconnection: Keep-Alive, upgrade\r\n"
      "UPGRADE: h2c,  WebSocket\r\ncontent-type: text/plain\r\n\r\n");
  EXPECT_EQ(seen.method, HTTP_METHOD_HEAD);
  EXPECT_EQ(seen.contentLength, 12);
  EXPECT_EQ(seen.connectionBits, HTTP_CONNECTION_KEEP_ALIVE | HTTP_CONNECTION_UPGRADE);
  EXPECT_EQ(seen.upgradeBits, HTTP_UPGRADE_WEBSOCKET | HTTP_UPGRADE_H2C);
  EXPECT_EQ(seen.contentKind, HTTP_KIND_JSON);  // the response kind replaced the request's
  EXPECT_EQ(seen.localPath, folder_.file("Page.JSON"));
  EXPECT_NE(reply.find("HTTP/1.1 403 Forbidden\r\n"), std::string::npos) << reply;
  EXPECT_NE(reply.find("<body><h1>403 Forbidden</h1></body>"), std::string::npos) << reply;
  EXPECT_TRUE(ServerLogged("Application refused to send /Page.JSON HTTP/1.1 : forbidden"));

  Renew();
  EXPECT_NE(Parse("get /page.html HTTP/1.1\r\n\r\n").find("501 Not Implemented"),
            std::string::npos);
  EXPECT_FALSE(paired_->open());
}

TEST_F(HttpRequestTest, HeaderFieldsAreFoundAtLineStartsOnly) {
  T_HttpConnection* c = paired_->connection;
  // The first field contains the wanted name after "X-", so a plain substring search would return
  // "wrong".
  snprintf(
      c->requestHeader, sizeof c->requestHeader, "%s",
      "GET / HTTP/1.1\r\nX-Sec-WebSocket-Key: wrong\r\nsec-websocket-key:   right value \r\n\r\n");
  char value[64];
  ASSERT_TRUE(HttpSrv_GetHeaderField(c, "Sec-WebSocket-Key", value, sizeof value));
  EXPECT_STREQ(value, "right value ");
  // A size of 6 leaves room for five characters and the NUL; a value that is cut still counts as
  // found.
  ASSERT_TRUE(HttpSrv_GetHeaderField(c, "Sec-WebSocket-Key", value, 6));
  EXPECT_STREQ(value, "right");
  EXPECT_FALSE(HttpSrv_GetHeaderField(c, "Origin", value, sizeof value));
}

TEST(HttpTables, ContentTypesAndExtensions) {
  struct Type {
    const char* value;
    uint32_t bit;
  };
  // Table order decides: "text" is also a prefix of "text/html", so the HTML entries must come
  // before it to win. A quoted value has to equal an entry, which is why "text/h" in quotes gets 0
  // although it begins with "text".
  for (const Type& t :
       {Type{"text/html; charset=ISO-8859-1", 0x4}, Type{"text/htmlx", 0x8}, Type{"\"text\"", 0x1},
        Type{"\"text/h\"", 0}, Type{"Text/html", 0},
        Type{"multipart/form-data; boundary=x", 0x10000}, Type{"application/jsonp", 0x2000},
        Type{"text/xml; charset=utf-8", 0x1}}) {  // "text" comes first
    EXPECT_EQ(HttpSrv_ContentTypeBit(t.value), t.bit) << t.value;
  }
  struct Kind {
    const char* extension;
    const char* mime;
  };
  // Extensions work with or without the dot and in either letter case. ".wrx" has a kind of its
  // own but is sent as HTML.
  for (const Kind& k :
       {Kind{".HTML", "text/html"}, Kind{"htm", "text/html"}, Kind{".wrx", "text/html"},
        Kind{"txt", "text/plain"}, Kind{".css", "text/css"}, Kind{".jpg", "image/jpeg"},
        Kind{".oga", "audio/ogg"}, Kind{"js", "application/javascript"},
        Kind{".json", "application/json"}, Kind{".png", "application/octet-stream"},
        Kind{"", "application/octet-stream"}}) {
    EXPECT_STREQ(HttpSrv_MimeType(HttpSrv_KindFromExtension(k.extension)), k.mime) << k.extension;
  }
  EXPECT_STREQ(HttpSrv_ErrorText(99), "500 Internal Server Error");
  EXPECT_STREQ(HttpSrv_ErrorText(18), "451 Unavailable/Suspicious");
  EXPECT_STREQ(HttpSrv_StatusName(20), "you're blocked");
  // 15 lies inside the name table, but its entry is null and falls back to the same text as a
  // number out of range.
  EXPECT_STREQ(HttpSrv_StatusName(15), "unknown status");
}

TEST(HttpText, WritersStayWithinTheirLimit) {
  char buffer[16];
  char* cursor = buffer;
  // AppendText leaves two bytes of the 16 free, hence 14 characters. AppendChar needs only the NUL
  // behind it, so one more character fits and the next is refused.
  EXPECT_EQ(HttpSrv_AppendText(&cursor, buffer + sizeof buffer, "0123456789abcdefgh"), 14);
  EXPECT_STREQ(buffer, "0123456789abcd");
  EXPECT_EQ(HttpSrv_AppendChar(&cursor, buffer + sizeof buffer, 'x'), 1);
  EXPECT_EQ(HttpSrv_AppendChar(&cursor, buffer + sizeof buffer, 'y'), 0);
  EXPECT_STREQ(buffer, "0123456789abcdx");

  cursor = buffer;
  EXPECT_EQ(HttpSrv_AppendInt(&cursor, buffer + sizeof buffer, -42, 6), 6);
  EXPECT_STREQ(buffer, "   -42");
  // A number wider than its column is dropped whole, not cut; width 0 means as many characters as
  // it needs.
  EXPECT_EQ(HttpSrv_AppendInt(&cursor, buffer + sizeof buffer, 12345, 3), 0);
  EXPECT_EQ(HttpSrv_AppendInt(&cursor, buffer + sizeof buffer, 1234567, 0), 7);
  EXPECT_EQ(HttpSrv_AppendInt(&cursor, buffer + sizeof buffer, 8, 0), 1);
  EXPECT_EQ(HttpSrv_AppendInt(&cursor, buffer + sizeof buffer, 9, 0), 0);  // two bytes must stay
  EXPECT_STREQ(buffer, "   -4212345678");

  char padded[16] = "abc";
  EXPECT_EQ(HttpSrv_PadToColumn(padded, 6), padded + 6);
  EXPECT_STREQ(padded, "abc   ");
  char cut[16] = "abcdefghij";
  // Text that reaches the column is shortened to leave a blank before it: four letters and a blank
  // for column 5.
  HttpSrv_PadToColumn(cut, 5);
  EXPECT_STREQ(cut, "abcd ");

  char escaped[12];
  HttpSrv_EscapeHtml(escaped, "a<b>&c", sizeof escaped);
  EXPECT_STREQ(escaped, "a&lt;b&gt;");  // at most n - 4 characters, and no entity cut in two
  // Eight characters, a dot, three for the extension and the NUL. The folder is dropped and blanks
  // become underscores, so "my long file name" is cut to "my_long_".
  char shortName[13];
  for (const auto& [path, name] :
       {std::pair{"C:\\x\\my long file name.txt", "my_long_.txt"}, std::pair{"README", "README"}}) {
    HttpSrv_MakeShortFileName(shortName, path);
    EXPECT_STREQ(shortName, name) << path;
  }
  // The cursor still points behind the numbers written above, so it goes back to the start to give
  // the checkbox the whole buffer; its markup is longer and is cut at 14 characters.
  cursor = buffer;
  HttpSrv_AppendCheckbox(&cursor, buffer + sizeof buffer, "n", "label", true);
  EXPECT_EQ(std::strlen(buffer), sizeof buffer - 2);
}

}  // namespace
