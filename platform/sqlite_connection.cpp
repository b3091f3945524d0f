// A database file opened on demand for the queries that name it.

#include "platform/sqlite_connection.h"

#include "platform/executable_path.h"
#include "platform/sqlite_query.h"

namespace zeb {

const TPublishedClass& TSQLiteConnection::StaticPublished() {
  using C = TSQLiteConnection;
  // Built once on the first call and extends TComponent's table.
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Str("DatabaseName", &C::DatabaseName, &C::SetDatabaseName)
                                           .Int("BusyTimeout", &C::BusyTimeout, &C::SetBusyTimeout)
                                           .Bool("Connected", &C::Connected, &C::SetConnected)
                                           .Build();
  return Table;
}

TSQLiteConnection::~TSQLiteConnection() {
  // Before the database goes: the queries still reach it while they close.
  CloseQueries();
  // Loops over a copy of FQueries, so a call that changes that list does not disturb the loop.
  for (TSQLiteQuery* q : std::vector<TSQLiteQuery*>(FQueries)) q->SetConnection(nullptr);
}

void TSQLiteConnection::CloseQueries() {
  for (TSQLiteQuery* q : std::vector<TSQLiteQuery*>(FQueries)) q->Close();
}

void TSQLiteConnection::SetDatabaseName(const std::string& name) {
  // A new name first disconnects, which closes the queries, so an open database never stays under
  // a different name.
  if (name == FDatabaseName) return;
  SetConnected(false);
  FDatabaseName = name;
}

std::string TSQLiteConnection::FileName() const {
  // Empty names, absolute paths and ":memory:" pass through unchanged; any other name is taken
  // relative to the executable, so "data.db" becomes ExecutableFolder() + "data.db".
  if (FDatabaseName.empty() || FDatabaseName[0] == '/' || FDatabaseName == ":memory:") return FDatabaseName;
  return ExecutableFolder() + FDatabaseName;
}

void TSQLiteConnection::SetConnected(bool connected) {
  // While loading, the request is only stored and Loaded opens the database later, so a
  // DatabaseName streamed after Connected is already set by then.
  if (IsLoading()) {
    FStreamedConnected = connected;
    return;
  }
  if (connected) {
    Database();
    return;
  }
  if (!FDatabase) return;
  // Queries are closed while the database still exists, before it is released.
  CloseQueries();
  FDatabase.reset();
}

void TSQLiteConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected) {
    FStreamedConnected = false;
    Database();
  }
}

TSQLiteDatabase& TSQLiteConnection::Database() {
  if (!FDatabase) {
    if (FDatabaseName.empty()) throw EDatabaseError("No database name");
    // The file is opened lazily on first use, with the BusyTimeout current at that moment.
    FDatabase = std::make_unique<TSQLiteDatabase>(FileName(), FBusyTimeout);
  }
  return *FDatabase;
}

}  // namespace zeb
