#pragma once
// A connection to an SQLite database file as a component, so that a stored
// description can hold the whole chain of a data grid:
//
//   object ShopDb: TSQLiteConnection
//     DatabaseName = 'data/shop.db'
//   end
//   object Products: TSQLiteQuery
//     Connection = ShopDb
//     SQL.Strings = ('SELECT id, name, price FROM products')
//     Active = True
//   end
//
// The file is opened the first time a query needs it; a relative name is
// taken from the executable's folder, not from the working directory. The
// queries that use a connection are closed before it closes or goes.

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/published_properties.h"
#include "platform/sqlite_database.h"

namespace zeb {

class TSQLiteQuery;

class TSQLiteConnection : public TComponent {
  ZEB_PUBLISHED_CLASS(TSQLiteConnection)
 public:
  explicit TSQLiteConnection(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TSQLiteConnection() override;

  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  // Closes the connection first (and the queries that use it).
  void SetDatabaseName(const std::string& name);
  int BusyTimeout() const noexcept { return FBusyTimeout; }
  void SetBusyTimeout(int milliseconds) { FBusyTimeout = milliseconds < 0 ? 0 : milliseconds; }
  // The file actually opened: DatabaseName, from the executable's folder when relative.
  std::string FileName() const;

  bool Connected() const noexcept { return FDatabase != nullptr; }
  // While a description is being read, remembered until Loaded.
  void SetConnected(bool connected);
  void Loaded() override;
  // The open database, opened when needed; throws ESQLiteError.
  TSQLiteDatabase& Database();

 private:
  friend class TSQLiteQuery;
  void CloseQueries();

  std::string FDatabaseName;
  int FBusyTimeout = 5000;
  bool FStreamedConnected = false;
  std::unique_ptr<TSQLiteDatabase> FDatabase;
  std::vector<TSQLiteQuery*> FQueries;  // not owned; each removes itself when it goes
};

}  // namespace zeb
