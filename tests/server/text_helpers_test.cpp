// Path translation, root templates, the MIME table, the version resource and
// the terminate page, and the client a trusted balancer names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <tuple>

#include "http/forwarded_client.h"
#include "http/request_routing.h"
#include "http/terminate_page.h"
#include "platform/http_request_info.h"
#include "platform/string_list.h"
#include "server/mime_table.h"
#include "server/path_translation.h"
#include "server/version_resource.h"

namespace zeb {
namespace {

// Backslashes count as separators, "." and ".." are resolved, an absolute Partial replaces Root,
// and Trailing decides the final slash. For example, "/srv/app/bin/" with "../../data" gives
// "/srv/data", and ".." above "/" stays at "/".
TEST(PathTranslation, ResolvesAgainstTheRoot) {
  struct Case {
    const char* Root;
    const char* Partial;
    bool Trailing;
    const char* Expected;
  };
  const Case Cases[] = {
      {"/srv/app", "", true, "/srv/app/"},
      {"/srv/app/", "temp\\", true, "/srv/app/temp/"},
      {"/srv/app/", ".\\files", false, "/srv/app/files"},
      {"/srv/app/bin/", "..\\data\\", true, "/srv/app/data/"},
      {"/srv/app/bin/", "../../data", false, "/srv/data"},
      {"/srv/app/", "/var/cache/", false, "/var/cache"},
      {"/srv/app/", "\\var\\cache", true, "/var/cache/"},
      {"/", "../x", true, "/x/"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TranslateFullPath(C.Root, C.Partial, C.Trailing), C.Expected) << C.Root << " + " << C.Partial;
}

// The mark is found without regard to case, and spaces around the text are trimmed. The
// replacement goes under the given root, which gains a slash, so "[ext]\\" with "/opt/zeb" gives
// "/opt/zeb/ext-7.0.0/". A prefix before the mark keeps the result relative or absolute as it was.
TEST(PathTranslation, RootTemplates) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case Cases[] = {
      {"[ext]\\", "/opt/zeb/ext-7.0.0/"},
      {"  [EXT]/  ", "/opt/zeb/ext-7.0.0/"},
      {"/data/libs/[ext]\\", "/data/libs/ext-7.0.0/"},
      {"libs\\[ext]/", "libs/ext-7.0.0/"},
      {"ext-6.2.0/", "ext-6.2.0/"},
      {"/abs/ext/", "/abs/ext/"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TranslateXRoot(C.Text, "ext", "ext-7.0.0/", "/opt/zeb"), C.Expected) << C.Text;
  // A different mark is not this template.
  EXPECT_EQ(TranslateXRoot("[zeb]/", "ext", "ext-7.0.0/", "/opt/zeb/"), "[zeb]/");
}

// The framework pairs replace what the built-in table holds, such as "image/x-png" for png.
// Lookups accept a leading dot and any case, as ".JS" shows.
TEST(MimeTable, FrameworkPairsAndAdditions) {
  TZebMimeTable Table;
  Table.AddFrameworkTypes();
  const std::pair<const char*, const char*> Expected[] = {
      {"js", "text/javascript"}, {"css", "text/css"}, {"html", "text/html"}, {"htm", "text/html"},
      {"png", "image/x-png"}, {"gif", "image/gif"}, {"jpg", "image/jpeg"}, {"ico", "image/x-icon"},
      {"txt", "text/plain"}, {"xml", "text/xml"}, {"json", "application/json"}, {"csv", "text/csv"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"manifest", "text/cache-manifest"}, {"appcache", "text/cache-manifest"}, {"m4v", "video/mp4"},
      {"webm", "video/webm"}, {"svg", "image/svg+xml"}, {"woff2", "text/plain"}, {"ttf", "text/plain"},
      {"properties", "text/plain"}, {".JS", "text/javascript"}};
  for (const auto& [Extension, Type] : Expected) EXPECT_EQ(Table.GetMimeType(Extension), Type) << Extension;
  EXPECT_GT(Table.Count(), 90u);
  // An extension that is already typed is refused, and its first type stays.
  EXPECT_FALSE(Table.AddMimeType("js", "application/x-other"));
  // Only the part after the last dot of the file name counts, so "b.min.JS" is typed as JS. A dot
  // in a folder name gives no extension, which falls back to application/octet-stream.
  EXPECT_EQ(Table.GetFileMIMEType("/a/b.min.JS"), "text/javascript");
  EXPECT_EQ(Table.GetFileMIMEType("/a.b/noext"), "application/octet-stream");
  // An unknown extension gives an empty string, not the octet-stream default.
  EXPECT_EQ(Table.GetMimeType("urc"), "");
}

// Reads a file in the system mime.types layout: comment lines, a type followed by tab- or
// space-separated extensions, and trailing comments.
TEST(MimeTable, SystemTableFillsGapsAndBuiltInPairsWin) {
  const std::string File = ::testing::TempDir() + "zeb_mime_types_" + std::to_string(::getpid());
  {
    std::ofstream Out(File);
    Out << "# comment line\n"
           "text/vtt\t\t\tvtt\n"
           "application/x-other js png   # built-in extensions keep their types\n"
           "font/woff2 woff2\n"
           "application/pgp-keys asc key\n"
           "application/vnd.sqlite3 sqlite sqlite3\n"
           "no-slash-here xyz\n"
           "text/xml-external-parsed-entity\n";
  }
  TZebMimeTable Table;
  const size_t Before = Table.Count();
  // Exactly three entries are added. The pairs below show which extensions of the file stay
  // untyped, including those on lines with no slash or no extension.
  EXPECT_EQ(Table.AddSystemTypes(File), 3);  // vtt, woff2, asc
  // The framework pairs are added after the file's. woff2 keeps the file's font/woff2 here, while
  // ttf, absent from the file, still gets text/plain.
  Table.AddFrameworkTypes();
  const std::pair<const char*, const char*> Expected[] = {
      {"vtt", "text/vtt"}, {"js", "text/javascript"}, {"png", "image/x-png"}, {"woff2", "font/woff2"},
      {"asc", "application/pgp-keys"}, {"key", ""}, {"sqlite", ""}, {"xyz", ""}, {"ttf", "text/plain"}};
  for (const auto& [Extension, Type] : Expected) EXPECT_EQ(Table.GetMimeType(Extension), Type) << Extension;
  std::remove(File.c_str());

  TZebMimeTable Missing;
  // Before was counted on a fresh table, so a missing file must add nothing at all.
  EXPECT_EQ(Missing.AddSystemTypes(File), 0);
  EXPECT_EQ(Missing.Count(), Before);
}

// Debian's table (media-types, installed by setup) types what the built-in
// one lacks, and changes nothing the framework's own files rely on.
TEST(MimeTable, DebianTableTypesWebFormats) {
  TZebMimeTable Table;
  // With no argument, the table reads kSystemTypesFile, whose path is printed if too few entries
  // come from it.
  ASSERT_GT(Table.AddSystemTypes(), 250) << TZebMimeTable::kSystemTypesFile;
  Table.AddFrameworkTypes();
  // Counts the entries after the framework pairs are added on top of the system file's.
  EXPECT_GT(Table.Count(), 380u);
  const std::pair<const char*, const char*> Expected[] = {
      {"vtt", "text/vtt"}, {"webmanifest", "application/manifest+json"}, {"m3u8", "application/vnd.apple.mpegurl"},
      {"js", "text/javascript"}, {"png", "image/x-png"}, {"ico", "image/x-icon"}, {"xml", "text/xml"},
      {"exe", "application/octet-stream"}, {"dll", "application/octet-stream"}, {"key", ""}};
  for (const auto& [Extension, Type] : Expected) EXPECT_EQ(Table.GetMimeType(Extension), Type) << Extension;
}

TEST(VersionResource, BuildVersionAndMissingValues) {
  // The build version is a fixed string; a changed version resource changes this expectation.
  EXPECT_EQ(ZebBuildVersion(), "1.90.0.1541");
  std::string Error;
  EXPECT_EQ(ParseVersionResource("VMajor=1\r\nVMinor=2\r\nVBuild=4\r\n", &Error), "0.0.0.0");
  EXPECT_NE(Error.find("VRelease"), std::string::npos);
}

// The template's two markers receive the message and the URL, and the whole page is written
// through a script wrapper.
TEST(TerminatePage, TemplateGetsTheEscapedMessageAndUrl) {
  const std::vector<std::string> Template{"<p>[###message###]</p>", "<a href=\"[###url###]\">Restart application</a>"};
  const std::string Hostile = "</script><script>alert('x')</script>\"\x03";
  const std::string Page = zebTerminateMsg(Hostile, "/", "", Template, false);
  // rfind with start 0 checks only for this prefix.
  EXPECT_EQ(Page.rfind("<script type=\"text/javascript\">var w=window;var dc=w.document;w.onbeforeunload=null;dc.open();dc.write(\"", 0), 0u)
      << Page;
  // The last 23 characters are the wrapper's closing call and tag.
  EXPECT_EQ(Page.substr(Page.size() - 23), "\");dc.close();</script>");
  // Only the wrapper's own script tags remain; the message is inert text.
  EXPECT_EQ(Page.find("</script>"), Page.size() - 9);
  // Searching from index 1 skips the wrapper's opening tag, so no other script tag may open.
  EXPECT_EQ(Page.find("<script", 1), std::string::npos);
  EXPECT_NE(Page.find("&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(Page.find("alert(&#39;x&#39;)"), std::string::npos);
  // The control character \x03 must not reach the page in any form.
  EXPECT_EQ(Page.find('\x03'), std::string::npos);
  EXPECT_NE(Page.find("Restart application"), std::string::npos);
}

// The Ajax form starts with "_clat_();" and has no script tag. With no template, the message is
// wrapped in bare html tags.
TEST(TerminatePage, AjaxAndTemplateLessForms) {
  EXPECT_EQ(zebTerminateMsg("Gone", "/", "", {}, true),
            "_clat_();var w=window;var dc=w.document;w.onbeforeunload=null;dc.open();dc.write(\"<html>\"+\"Gone\"+\"</html>\");dc.close();");
  // Quotes inside the URL are backslash-escaped, so the JavaScript string stays closed.
  EXPECT_EQ(zebRedirect("", "http://h/app?x=\"1\"", true),
            "_clat_();window.onunload=null;window.onbeforeunload=null;window.location=\"http://h/app?x=\\\"1\\\"\";");
  // Outside Ajax, the form is wrapped in a script tag, with the caller's code placed first.
  EXPECT_EQ(zebRedirect("c=1;", "/", false),
            "<script type=\"text/javascript\">c=1;window.onunload=null;window.onbeforeunload=null;window.location=\"/\";</script>");
}

// In these cases, each document with a dot counts as a file and each one without a dot does not.
TEST(RequestRouting, FileRequests) {
  const std::pair<const char*, bool> Cases[] = {{"/files/report.pdf", true}, {"/server", false}, {"/", false},
                                                {"", false},                 {"/a.b", true},    {"/abc/def", false},
                                                {"/ext-6.2.0/ext-all.js", true}};
  for (const auto& [Document, IsFile] : Cases) EXPECT_EQ(ZebIsFileRequest(Document), IsFile) << Document;
}

// Only a multipart body with its boundary, sent to the event path, is a file upload.
TEST(RequestRouting, UploadsAreMultipartBodiesWithABoundaryOnTheEventPath) {
  const std::tuple<const char*, const char*, bool> Cases[] = {
      {"/HandleEvent", "multipart/form-data; boundary=----x1", true},
      {"/app/handleevent", "Multipart/Form-Data; charset=utf-8; BOUNDARY=\"a b\"", true},
      {"/HandleEvent", "multipart/form-data;boundary=x", true},
      {"/HandleEvent", "multipart/form-data", false},
      {"/HandleEvent", "multipart/form-data; boundary=", false},
      {"/HandleEvent", "multipart/form-data; boundary=\"\"", false},
      {"/HandleEvent", "multipart/form-data; boundaryx=y", false},
      {"/HandleEvent", "multipart/form-data; boundary=0123456789012345678901234567890123456789012345678901234567890123456789x",
       false},
      {"/HandleEvent", "multipart/mixed; boundary=x", false},
      {"/HandleEvent", "application/x-www-form-urlencoded", false},
      {"/HandleEvent", "", false},
      {"/upload", "multipart/form-data; boundary=x", false},
      {"/", "multipart/form-data; boundary=x", false}};
  for (const auto& [Document, Type, Upload] : Cases) {
    THttpRequestInfo R;
    R.Document = Document;
    R.ContentType = Type;
    EXPECT_EQ(ZebIsUploadRequest(R), Upload) << Document << " " << Type;
  }
}

TEST(RequestRouting, TerminateCommandOnlyFromLocalUnforwardedRequests) {
  // Builds a request from a peer address and an action, with an optional forwarding header that
  // carries a client address.
  auto Request = [](const char* Address, const char* Action, const char* Header = nullptr) {
    THttpRequestInfo R;
    R.RemoteIP = Address;
    R.Params = {{"action", Action}};
    if (Header) R.RawHeaders = {{Header, "203.0.113.7"}};
    return R;
  };
  std::string Action;
  EXPECT_TRUE(ZebIsTerminateCommand(Request("127.0.0.1", "terminate"), &Action));
  EXPECT_EQ(Action, "terminate");
  EXPECT_TRUE(ZebIsTerminateCommand(Request("127.0.0.1", "killsessionall")));
  // The action must match exactly, so case and a trailing space both refuse it.
  EXPECT_FALSE(ZebIsTerminateCommand(Request("127.0.0.1", "Terminate ")));
  EXPECT_FALSE(ZebIsTerminateCommand(Request("10.1.2.3", "terminate")));
  // Only the IPv4 loopback address is accepted here; "::1" is refused.
  EXPECT_FALSE(ZebIsTerminateCommand(Request("::1", "terminate")));
  // Any of these headers, in any case of its name, makes the request count as forwarded and
  // refuses the command.
  for (const char* Header : {"X-Forwarded-For", "x-real-ip", "Forwarded"})
    EXPECT_FALSE(ZebIsTerminateCommand(Request("127.0.0.1", "terminate", Header))) << Header;
}

// Spaces are trimmed, IPv6 is lowercased, and an IPv4-mapped address becomes plain IPv4. Ports,
// brackets, an out-of-range octet and embedded line breaks all give "".
TEST(ForwardedClient, CanonicalAddresses) {
  const std::pair<const char*, const char*> Cases[] = {
      {"203.0.113.9", "203.0.113.9"}, {" 10.0.0.1 ", "10.0.0.1"},   {"2001:DB8::1", "2001:db8::1"},
      {"::ffff:10.0.0.1", "10.0.0.1"}, {"::1", "::1"},               {"", ""},
      {"unknown", ""},                 {"10.0.0.1:8080", ""},        {"[::1]", ""},
      {"10.0.0.256", ""},              {"10.0.0.1\r\nX: y", ""}};
  for (const auto& [Text, Canonical] : Cases) EXPECT_EQ(ZebCanonicalAddress(Text), Canonical) << Text;
}

TEST(ForwardedClient, OnlyATrustedBalancerNamesTheClient) {
  TStringList Trusted;
  Trusted.Add("127.0.0.1");
  Trusted.Add("::ffff:10.0.0.5");
  const struct {
    const char* Peer;
    std::vector<std::pair<std::string, std::string>> Headers;
    const char* Client;  // RemoteIP afterwards
  } Cases[] = {
      {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.9"}}, "203.0.113.9"},
      {"10.0.0.5", {{"x-forwarded-for", "203.0.113.9"}}, "203.0.113.9"},
      // What the client sent itself comes first; the balancer's entry is last.
      {"127.0.0.1", {{"X-Forwarded-For", "198.51.100.1, 203.0.113.9"}}, "203.0.113.9"},
      {"127.0.0.1", {{"X-Forwarded-For", "198.51.100.1"}, {"X-Forwarded-For", "203.0.113.9"}}, "203.0.113.9"},
      {"127.0.0.1", {{"X-Forwarded-For", "2001:db8::7"}}, "2001:db8::7"},
      {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.9, garbage"}}, "127.0.0.1"},
      {"127.0.0.1", {{"X-Real-IP", "203.0.113.9"}}, "127.0.0.1"},
      {"127.0.0.1", {}, "127.0.0.1"},
      // Anyone else's header proves nothing.
      {"127.0.0.2", {{"X-Forwarded-For", "203.0.113.9"}}, "127.0.0.2"},
      {"198.51.100.1", {{"X-Forwarded-For", "127.0.0.1"}}, "198.51.100.1"},
  };
  for (const auto& Case : Cases) {
    THttpRequestInfo R;
    R.RemoteIP = Case.Peer;
    R.RawHeaders = Case.Headers;
    const bool Changed = ZebApplyForwardedClient(R, Trusted);
    EXPECT_EQ(R.RemoteIP, Case.Client) << Case.Peer;
    // The return value is true exactly when RemoteIP was replaced.
    EXPECT_EQ(Changed, std::string(Case.Client) != Case.Peer) << Case.Peer;
  }
  THttpRequestInfo R;
  R.RemoteIP = "127.0.0.1";
  R.RawHeaders = {{"X-Forwarded-For", "203.0.113.9"}};
  // An empty trusted list trusts no peer, not even loopback.
  EXPECT_FALSE(ZebApplyForwardedClient(R, TStringList()));
  EXPECT_EQ(R.RemoteIP, "127.0.0.1");
}

// An entry of a trusted balancer that is no address is handed back for the
// log; the request keeps the balancer's address.
TEST(ForwardedClient, EntriesThatAreNoAddressAreReported) {
  TStringList Trusted;
  Trusted.Add("127.0.0.1");
  const std::string Long(100, 'x');
  const std::pair<const char*, const char*> Cases[] = {
      {"unknown", "\"unknown\""},           {"203.0.113.9:4711", "\"203.0.113.9:4711\""},
      {"10.0.0.1, [2001:db8::1]:443", "\"[2001:db8::1]:443\""}, {"", "\"\""},
      {"203.0.113.9", ""},                     {Long.c_str(), nullptr}};
  for (const auto& [Header, Reported] : Cases) {
    THttpRequestInfo R;
    R.RemoteIP = "127.0.0.1";
    R.RawHeaders = {{"X-Forwarded-For", Header}};
    std::string Unparsed;
    ZebApplyForwardedClient(R, Trusted, &Unparsed);
    if (Reported) {
      EXPECT_EQ(Unparsed, Reported) << Header;
      EXPECT_EQ(R.RemoteIP, *Reported ? "127.0.0.1" : "203.0.113.9") << Header;
    } else {
      // The 100-character entry is reported cut to its first 64 characters.
      EXPECT_EQ(Unparsed, "\"" + std::string(64, 'x') + "\"");
    }
  }
  // Nothing to report from a peer that is not trusted.
  THttpRequestInfo R;
  R.RemoteIP = "127.0.0.2";
  R.RawHeaders = {{"X-Forwarded-For", "unknown"}};
  std::string Unparsed;
  ZebApplyForwardedClient(R, Trusted, &Unparsed);
  EXPECT_EQ(Unparsed, "");
}

// The header name is matched without case, including the "HTTP-" form. The value must be exactly
// "XMLHttpRequest".
TEST(RequestRouting, AjaxAndRestartUrl) {
  THttpRequestInfo R;
  EXPECT_FALSE(ZebIsAjaxRequest(R));
  R.RawHeaders = {{"X-Requested-With", "XMLHttpRequest"}};
  EXPECT_TRUE(ZebIsAjaxRequest(R));
  R.RawHeaders = {{"HTTP-X-REQUESTED-WITH", "XMLHttpRequest"}};
  EXPECT_TRUE(ZebIsAjaxRequest(R));
  R.RawHeaders = {{"X-Requested-With", "xmlhttprequest"}};
  EXPECT_FALSE(ZebIsAjaxRequest(R));
  // The restart URL is "/" without SCRIPT_NAME. With SCRIPT_NAME, its trailing slash is dropped:
  // "/app/" gives "/app".
  EXPECT_EQ(ZebRestartUrl(R), "/");
  R.Params = {{"SCRIPT_NAME", "/app/"}};
  EXPECT_EQ(ZebRestartUrl(R), "/app");
}

}  // namespace
}  // namespace zeb
