/*
 * Looks up request parameters, headers and cookies by name and returns the first match in list
 * order. Parameters and headers share a case-insensitive linear search, while cookies must match
 * exactly.
 */
#include "platform/http_request_info.h"

#include "platform/http_util.h"

namespace zeb {

namespace {

const std::pair<std::string, std::string>* FindNoCase(const THttpNameValueList& list, std::string_view name) {
  // The scan runs in list order, so with duplicate names the earliest pair wins.
  for (const auto& item : list)
    if (HttpEqualsNoCase(item.first, name)) return &item;
  return nullptr;
}

}  // namespace

std::string THttpRequestInfo::Param(std::string_view name) const {
  auto* item = FindNoCase(Params, name);
  // An absent name and a present one with an empty value both give an empty string; HasParam tells
  // them apart.
  return item ? item->second : std::string();
}

bool THttpRequestInfo::HasParam(std::string_view name) const { return FindNoCase(Params, name) != nullptr; }

std::string THttpRequestInfo::Header(std::string_view name) const {
  auto* item = FindNoCase(RawHeaders, name);
  return item ? item->second : std::string();
}

bool THttpRequestInfo::HasHeader(std::string_view name) const { return FindNoCase(RawHeaders, name) != nullptr; }

std::string THttpRequestInfo::Cookie(std::string_view name) const {
  for (const auto& item : Cookies)
    if (item.first == name) return item.second;
  return std::string();
}

}  // namespace zeb
