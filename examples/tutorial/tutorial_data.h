#pragma once
// The tutorial's sample database: an SQLite file with a products table,
// kept in the "data" folder beside the executable (never in the sources).
// It is created with a few hundred rows the first time the application
// starts; later starts keep whatever users changed.

#include <string>

namespace tutorial {

// <executable's folder>/data/tutorial.db
std::string TutorialDatabasePath();

// Creates the folder, the table and its sample rows when they are missing.
// Safe to call from several sessions at once; throws on I/O or SQL errors.
void PrepareTutorialDatabase(const std::string& Path);

inline constexpr int kSampleProducts = 300;

}  // namespace tutorial
