#pragma once
// Row keys on the wire. Every row a data-set grid sends carries its record's
// key (TBookmark: the primary key or rowid of an SQLite query, the record id
// of a memory data set) as the row's "id"; edits, action clicks, the current
// row and the selection come back with it, so that the server acts on the
// record the user saw, wherever it moved in the meantime.
//
// A single whole-number key is its decimal text (a JSON number in the row);
// any other key is "k" followed by its parts joined by "~", each a type
// letter and the value: "i" whole number, "r" real number, "s" text with
// every byte outside [A-Za-z0-9._-] as %XX, "x" bytes in hexadecimal, "n"
// null. Such a token holds no character that the hidden field's framing,
// a selection list, JSON or a URL would treat specially.

#include <optional>
#include <string>
#include <string_view>

#include "platform/data_set.h"

namespace zeb {

// The token of a key; "" for an empty bookmark.
std::string ZebRowKeyToken(const TBookmark& Key);
// The key as the "id" of a JSON row: a number, or the token as a string.
std::string ZebRowKeyJSON(const TBookmark& Key);
// The key of a token; nullopt for anything that is no token (the browser's
// text is not trusted: sizes, characters and numbers are checked).
std::optional<TBookmark> ZebRowKeyFromToken(std::string_view Token);

}  // namespace zeb
