// The local store's values as one JSON text, for a backend that keeps them as a
// single string (the browser's localStorage):
//   {"format": 1, "values": {"key": 12, "other": "text"}}
// Integers stay integers, texts stay texts. Writing and reading back gives the same
// values; a text that is not such an object, or a value of another type, is refused
// with a reason, and nothing of it is taken.
#pragma once

#include "platform/store/BufferedStore.h"

#include <string>
#include <string_view>

namespace td {

inline constexpr int kStoreTextFormat = 1;

std::string StoreValuesToText(const StoreValues& values);
// False with `error` (and `values` untouched) when the text cannot be read whole.
bool StoreValuesFromText(std::string_view text, StoreValues& values, std::string& error);
// Applies one flush's changes to a copy of the values.
void ApplyStoreChanges(const StoreChanges& changes, StoreValues& values);

}  // namespace td
