// Fuzz target: reading the store's rows. The input is turned into rows of three
// cells (a type byte, then the cell's contents); whatever they hold, each row is
// either read as a value or skipped and counted, and every row is accounted for.
#include "platform/store/StoreRows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t Byte() { return done() ? 0 : data[at++]; }
    td::StoreCell Cell() {
        td::StoreCell c;
        uint8_t head = Byte();
        c.type = static_cast<td::StoreCell::Type>(head % 5);
        switch (c.type) {
            case td::StoreCell::Type::Integer:
            case td::StoreCell::Type::Real: {
                uint64_t bits = 0;
                for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
                c.integer = static_cast<int64_t>(bits);
                std::memcpy(&c.real, &bits, sizeof bits);
                break;
            }
            case td::StoreCell::Type::Text:
            case td::StoreCell::Type::Blob: {
                size_t length = Byte() % 48;
                for (size_t i = 0; i < length && !done(); ++i) c.bytes.push_back(static_cast<char>(Byte()));
                break;
            }
            case td::StoreCell::Type::Null: break;
        }
        return c;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    std::vector<td::StoreRow> rows;
    while (!in.done() && rows.size() < 256) rows.push_back({in.Cell(), in.Cell(), in.Cell()});
    td::StoreRowsRead read = td::ReadStoreRows(rows);
    if (read.skipped < 0 || read.values.size() + static_cast<size_t>(read.skipped) != rows.size()) __builtin_trap();
    return 0;
}
