// libFuzzer target of the web receiver's page templates (".wrx" files of the server's root
// folder, written by the user): the input is sent as a template with a table of user keywords
// that overrides some built-in ones and holds keywords that begin like others. The page must fit
// the connection's memory file, and a template without "%[" must come out unchanged. Built with
// clang by scripts/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_template.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void SetKeyword(int i, const char* keyword, const std::string& text) {
  std::snprintf(OWRX_UserKeywords[i].keyword, OWRX_KEYWORD_SIZE, "%s", keyword);
  std::snprintf(OWRX_UserKeywords[i].text, OWRX_TEXT_SIZE, "%s", text.c_str());
}

void SetKeywords() {
  SetKeyword(0, "RX_TITLE", "Meteor station");
  SetKeyword(1, "MY", "%[MY_NOTE]");  // a keyword's text is not looked at again
  SetKeyword(2, "MY_NOTE", std::string(OWRX_TEXT_SIZE - 1, 'n'));
  SetKeyword(3, "CLIENT_ID2", "not the client's id");
  SetKeyword(4, "START_MOD", "usb");  // not one the user may override
  SetKeyword(5, std::string(OWRX_KEYWORD_SIZE - 1, 'K').c_str(), "longest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ServerForTest server(platform::files::fuzz_folder(), false);
  SetKeywords();
  const std::string path = platform::files::write_fuzz_input("page.wrx", data, size);
  {
    PairedConnection paired;
    T_HttpConnection* c = paired.connection;
    std::snprintf(c->localPath, sizeof c->localPath, "%s", path.c_str());
    Require(OWRX_TemplatePage(c) == HTTP_STATUS_CREATED);
    Require(c->ramResponse == 1 && c->ramLength >= 0 && c->ramLength <= c->ramSize);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string page(reinterpret_cast<const char*>(c->ramBuffer),
                           static_cast<size_t>(c->ramLength));
    const std::string text = input.substr(0, input.find('\0'));  // a NUL ends the template
    if (text.find("%[") == std::string::npos) Require(page == text);
  }
  OWRX_Reset();  // the client records of CLIENT_ID pointed at the connection just deleted
  return 0;
}
