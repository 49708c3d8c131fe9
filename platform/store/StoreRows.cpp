// Reading the store file's rows into values, skipping those that do not fit.
#include "platform/store/StoreRows.h"

#include <climits>
#include <optional>

namespace td {

namespace {
using Type = StoreCell::Type;

std::optional<StoreValue> ValueOf(const StoreRow& row) {
    if (row.svalue.type == Type::Null && row.ivalue.type == Type::Integer && row.ivalue.integer >= INT_MIN &&
        row.ivalue.integer <= INT_MAX)
        return static_cast<int>(row.ivalue.integer);
    if (row.ivalue.type == Type::Null && row.svalue.type == Type::Text) return row.svalue.bytes;
    return std::nullopt;
}
}  // namespace

StoreRowsRead ReadStoreRows(const std::vector<StoreRow>& rows) {
    StoreRowsRead read;
    for (const StoreRow& row : rows) {
        std::optional<StoreValue> value = row.key.type == Type::Text ? ValueOf(row) : std::nullopt;
        // The file's primary key keeps keys apart; should one repeat anyway, the first row stands.
        if (!value || !read.values.emplace(row.key.bytes, std::move(*value)).second) ++read.skipped;
    }
    return read;
}

}  // namespace td
