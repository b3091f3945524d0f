/*
 * Runs the forms application in-process and drives it like a browser. TFormsBrowser opens a
 * session, sends events by GET or by a raw POST, and after each reply collects the object ids the
 * page creates into a map keyed by owner and name. Click looks controls up in that map, so a
 * control can be clicked only after a reply that created it has been parsed. Open clears the map
 * and the sequence for each new session.
 */
#include "forms/support/forms_server.h"

#include <cstdio>
#include <regex>

#include "forms/support/forms_app.h"
#include "platform/published_properties.h"
#include "server/server_module.h"

namespace zeb::formstest {

// Every test opens sessions of its own, all from 127.0.0.1, which stay open
// until the suite ends: more, and sooner, than one address may have by default.
TFormsServer::TFormsServer()
    : TInProcessServer(RegisterFormsTestClasses, "Forms Server", [](TZebGUIServerModule& Module) {
        SetPropertyText(Module, "ServerLimits.NewSessionsPerIPPerMinute", "0");
        SetPropertyText(Module, "ServerLimits.MaxSessionsPerIP", "0");
      }) {}

// The key is "Owner.Name", or just Owner when the name is null, plus ".sub" with its quotes
// stripped. A later match for the same key overwrites the earlier one. For example,
// _cdo_("Status",O1A,null,"FormsMainForm") maps "FormsMainForm.Status" to "O1A".
void CollectNames(const std::string& Reply, TNameMap& Names) {
  // _cdo_("Name",O1,null|"sub","Owner"...)
  const std::regex Pattern(R"re(_cdo_\((null|"(\w+)"),(O[0-9A-F]+),(null|"[^"]*"),"(\w*)")re");
  for (std::sregex_iterator It(Reply.begin(), Reply.end(), Pattern), End; It != End; ++It) {
    const std::string Owner = (*It)[5].str();
    const std::string Name = (*It)[2].str();
    const std::string Sub = (*It)[4].str();
    std::string Key = Name.empty() ? Owner : Owner + "." + Name;
    if (Sub != "null") Key += "." + Sub.substr(1, Sub.size() - 2);
    Names[Key] = (*It)[3].str();
  }
}

test::THttpReply TFormsBrowser::Open(const std::string& Scenario) {
  test::THttpReply Page = test::BrowserGet(Server.Port(), Scenario.empty() ? "/" : "/?s=" + Scenario, false);
  Id = Page.Header("session_id");
  Names.clear();
  CollectNames(Page.Body, Names);
  NextSeq = 0;
  return Page;
}

test::THttpReply TFormsBrowser::Event(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  test::THttpReply Reply = test::BrowserGet(Server.Port(), test::EventTarget(Obj, Evt, Id, NextSeq, Extra), true);
  CollectNames(Reply.Body, Names);
  return Reply;
}

test::THttpReply TFormsBrowser::PostEvent(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  char Hex[16];
  // The sequence goes out in uppercase hex and is post-incremented, so the first post after Open
  // sends 0.
  std::snprintf(Hex, sizeof Hex, "%X", NextSeq++);
  const std::string Body = "IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + Id + "&_seq_=" + Hex + Extra;
  const std::string Raw = "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n"
                          "X-Requested-With: XMLHttpRequest\r\n"
                          "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
                          "Content-Length: " + std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  test::THttpReply Reply = test::SendRaw(Server.Port(), Raw);
  CollectNames(Reply.Body, Names);
  return Reply;
}

std::string TFormsBrowser::Name(const std::string& Key) const {
  auto It = Names.find(Key);
  // An unknown key yields an empty id rather than failing.
  return It == Names.end() ? std::string() : It->second;
}

test::THttpReply TFormsBrowser::Click(const std::string& Control) {
  // A key without a dot is taken as a control of the main form. Its id is sent both as the object
  // and as "this".
  const std::string Key = Control.find('.') == std::string::npos ? "FormsMainForm." + Control : Control;
  return Event(Name(Key), "click", "&this=" + Name(Key));
}

}  // namespace zeb::formstest
