// TZebCustomComboBox: remote queries (the store's data requests).

#include "controls/zeb_combo_box.h"
#include "controls/zeb_data_text.h"

#include "js/js_encoding.h"
#include "platform/unicode_text.h"
#include "server/exceptions.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// A query's key of a text: Unicode form D, lower case unless case matters.
std::string QueryKey(const std::string& Text, bool Normalize, bool CaseSensitive) {
  std::string Key = Normalize ? UnicodeNormalizeNFD(Text) : Text;
  return CaseSensitive ? Key : UnicodeLowerCase(Key);
}

}  // namespace

void TZebCustomComboBox::RunQuery(const std::string& Query) {
  if (!FLastQueryResults) FLastQueryResults = std::make_unique<TStringList>();
  TStringList& Results = *FLastQueryResults;
  Results.Clear();
  if (!OnRemoteQueryEx && !OnRemoteQuery) {
    // The server filters the items.
    const std::string Key = QueryKey(Query, FNormalizeString, FCaseSensitive);
    for (int I = 0; I < FItems->Count(); ++I) {
      const std::string& Item = (*FItems)[I];
      if (FRemoteFilter && !Key.empty()) {
        const std::size_t At = QueryKey(Item, FNormalizeString, FCaseSensitive).find(Key);
        if (At == std::string::npos || (!FAnyMatch && At != 0)) continue;
      }
      Results.Add(Item);
    }
    return;
  }
  THandlerCall Call(this, OnRemoteQueryEx ? "OnRemoteQueryEx" : "OnRemoteQuery");
  try {
    if (OnRemoteQueryEx)
      Call(OnRemoteQueryEx, this, Query, Results);
    else
      Call(OnRemoteQuery, Query, Results);
  } catch (const std::exception& E) {
    if (!Call.Alive()) throw;  // nothing left to show it in
    // The list shows what went wrong; the session reports it as usual.
    Results.Clear();
    Results.Add(E.what());
    if (TZebGUISession* Session = GetZebSession()) Session->HandleException(&E, "RemoteQuery", false);
  }
  // A handler that freed the combo box leaves no list to fill.
  if (!Call.Alive()) throw EZebFreedByHandler();
  if (FRemoteQueryRetainResult) {
    if (Results.Count() > 0) {
      FRemoteResultCache = std::make_unique<TStringList>(Results);
    } else if (Query.empty() && FRemoteResultCache) {
      Results = *FRemoteResultCache;
    }
  }
  // The items become the results; the reply fills the browser's store.
  FItems->SetPaused(true);
  try {
    FItems->Assign(Results);
  } catch (...) {
    FItems->SetPaused(false);
    throw;
  }
  FItems->SetPaused(false);
}

std::string TZebCustomComboBox::RemoteQueryReply(const std::string& Query) {
  RunQuery(Query);
  ResetPrevValue();
  const TStringList& Results = *FLastQueryResults;
  std::string Rows;
  for (int I = 0; I < Results.Count(); ++I) {
    if (I) Rows += ',';
    Rows += "{\"id\":" + std::to_string(I) + ", \"val\":" + 
            StrToJS(ZebDataText(TZebStringList::Normalize(Results[I]))) + "}";
  }
  std::string Reply = "{metaData:{\"totalProperty\":\"total\",\"root\":\"cols\"},success:true,total:" +
                      std::to_string(Results.Count()) + ",cols:[" + Rows + "]}";
  if (!FCacheQueryResults) FLastQueryResults.reset();
  return Reply;
}

void TZebCustomComboBox::HandleDataRequest(TZebStrings& Params) {
  // Only a remote list answers queries; a local one has all its rows.
  if (!FRemoteData) {
    TZebItemedFormControl::HandleDataRequest(Params);
    return;
  }
  SendDataReply(RemoteQueryReply(Params.GetParam("query").AsString()));
}

}  // namespace zeb
