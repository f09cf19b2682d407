#include "datatool/ftp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace varigon {
namespace {

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name, an IPv4 address or a bracketed IPv6 address; nothing that could change what the
// URL built from it means.
bool plain_host(const std::string& host) {
  if (host.empty()) return false;
  if (host.front() == '[')
    return host.back() == ']' &&
           host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
  return host.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
         std::string::npos;
}

int stop_when_cancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_acquire) ? 1 : 0;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

void set_connection(CURL* curl, const FtpAccount& account, const std::atomic<bool>& cancel,
                    const FtpTimeouts& timeouts) {
  curl_easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // never through a proxy of the environment
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_APPEND, 0L);
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);  // passive; PASV when EPSV is refused
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connect_seconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeouts.response_seconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeouts.stall_seconds);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stop_when_cancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
}

UploadOutcome outcome_of(const UploadFile& file, CURLcode result, const char* error) {
  if (result == CURLE_OK) return {true, {}};
  return {false, file.remote_name + ": " + (error[0] ? error : curl_easy_strerror(result))};
}

// A name the server is given as it is, in the URL and in its commands: no folder, no line end.
bool plain_file_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// The FTP commands sent after a store, freed with it.
class Commands {
 public:
  ~Commands() { curl_slist_free_all(list_); }
  void add(const std::string& command) { list_ = curl_slist_append(list_, command.c_str()); }
  curl_slist* list() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// One STOR of the whole local file as `remote`, followed by `after`.
CURLcode store(CURL* curl, const FtpAccount& account, std::FILE* local, curl_off_t size,
               const std::string& remote, const Commands& after, char* error) {
  std::unique_ptr<char, decltype(&curl_free)> name(
      curl_easy_escape(curl, remote.c_str(), static_cast<int>(remote.size())), &curl_free);
  std::string url = "ftp://" + account.host + ":" + std::to_string(account.port) + "/" + name.get();
  std::rewind(local);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_READDATA, local);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, size);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, after.list());
  error[0] = '\0';
  CURLcode result = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
  return result;
}

// The file goes to its temporary name and is renamed to its own, so the server never holds part
// of it under that name: a transfer cut off leaves only the temporary file, which the next one
// replaces. A server that refuses the rename gets the file under its own name (and the temporary
// one removed where it allows that); `rename_refused` then keeps the rest of the session from
// trying again.
UploadOutcome put_one(CURL* curl, const FtpAccount& account, const UploadFile& file, char* error,
                      bool& rename_refused) {
  if (!plain_file_name(file.remote_name))
    return {false, "the remote name of " + file.local_path + " is not a plain file name"};
  File local(std::fopen(file.local_path.c_str(), "rb"), &std::fclose);
  if (!local) return {false, "cannot read " + file.local_path};
  std::fseek(local.get(), 0, SEEK_END);
  curl_off_t size = std::ftell(local.get());
  std::string temporary = file.remote_name + kTemporarySuffix;
  Commands drop;
  if (!rename_refused) {
    Commands rename;
    rename.add("RNFR " + temporary);
    rename.add("RNTO " + file.remote_name);
    CURLcode result = store(curl, account, local.get(), size, temporary, rename, error);
    if (result != CURLE_QUOTE_ERROR) return outcome_of(file, result, error);
    rename_refused = true;
    drop.add("*DELE " + temporary);  // "*": a server that refuses this too is no fault
  }
  CURLcode result = store(curl, account, local.get(), size, file.remote_name, drop, error);
  return outcome_of(file, result, error);
}

}  // namespace

UploadOutcome ftp_put_files(const FtpAccount& account, const std::vector<UploadFile>& files,
                            const std::function<void(int)>& files_done,
                            const std::atomic<bool>& cancel, const FtpTimeouts& timeouts) {
  if (!plain_host(account.host)) return {false, "the FTP server's name is not a host name"};
  global_init_once();
  Easy curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return {false, "libcurl could not start"};
  char error[CURL_ERROR_SIZE];
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  set_connection(curl.get(), account, cancel, timeouts);
  int done = 0;
  bool rename_refused = false;
  for (const UploadFile& file : files) {
    UploadOutcome outcome = put_one(curl.get(), account, file, error, rename_refused);
    if (!outcome.success) return outcome;
    if (files_done) files_done(++done);
  }
  return {true, {}};
}

}  // namespace varigon
