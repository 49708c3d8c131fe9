// Turning the store file's rows into values. Kept apart from SQLite so that any
// rows at all (a fuzz target's, a test's) can be read without a file: a row that
// does not fit is skipped and counted, never trusted and never fatal.
#pragma once

#include "platform/store/BufferedStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace td {

// One column of a row as SQLite holds it: its storage class and its contents.
struct StoreCell {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0;
    // The bytes of a text or a blob (a text may hold any bytes, NULs included).
    std::string bytes;
};

// A row of the table kv (key, ivalue, svalue).
struct StoreRow {
    StoreCell key;
    StoreCell ivalue;
    StoreCell svalue;
};

struct StoreRowsRead {
    StoreValues values;
    // Rows read as missing: see ReadStoreRows.
    int skipped = 0;
};

// A row fits when its key is a text and it holds exactly one value: an integer in
// ivalue (within the range of int) with svalue NULL, or a text in svalue with
// ivalue NULL; that is what a flush writes. Every other row (a NULL or blob key,
// a real, a blob, a text where the integer goes, both or neither value, a key
// seen before) is skipped.
StoreRowsRead ReadStoreRows(const std::vector<StoreRow>& rows);

}  // namespace td
