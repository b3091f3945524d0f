#pragma once
// A session context and request for tests of the JavaScript object layer.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "js/ext_object.h"
#include "js/ext_request.h"
#include "js/ext_session.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"

namespace zeb::testing {

class FakeRequest : public IExtRequest {
 public:
  std::string query;
  std::string document = "/";
  std::map<std::string, std::string, TextLess> headers;
  std::map<std::string, std::string, TextLess> custom;
  std::string root;

  std::string RawQuery() const override { return query; }
  std::string Document() const override { return document; }
  std::string RawHeader(std::string_view Name) const override {
    auto it = headers.find(Name);
    return it == headers.end() ? std::string() : it->second;
  }
  std::string CustomHeader(std::string_view Name) const override {
    auto it = custom.find(Name);
    return it == custom.end() ? std::string() : it->second;
  }
  std::string Cookie(std::string_view) const override { return {}; }
  std::string RemoteAddress() const override { return "127.0.0.1"; }
  std::string DocumentRoot() const override { return root; }
};

class TestSession : public TExtThread {
 public:
  std::vector<std::string> errors;
  std::string localePath;
  void OnError(const std::string& Msg, const std::exception*) override { errors.push_back(Msg); }
  void Home() override {}
  std::string MethodURI(const std::string& Name) override { return "/zeb/" + Name; }
  std::string GetLocalePath() override { return localePath; }
};

// The generated name for a hexadecimal sequence text: O<4>hex<4>.
inline std::string Name(const std::string& hex) { return GeneratedJSName(hex); }

// Response text with the invisible markers spelled out: JSDelim as "~", IdentDelim as "|".
inline std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == JSDelim)
      out += '~';
    else if (c == IdentDelim)
      out += '|';
    else
      out += c;
  }
  return out;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRequest(""); }
  void TearDown() override {
    session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
  // Starts a new request of the same session with the given query text.
  void StartRequest(const std::string& query) {
    session.EndRequest();
    request.query = query;
    session.BeginRequest(&request);
    session.BeforeHandleRequest();
  }
  std::string Finished() { return session.FinishResponse(); }

  FakeRequest request;
  TestSession session;
};

}  // namespace zeb::testing
