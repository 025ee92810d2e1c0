// History records on arbitrary text: a record decodes or is dropped, and a decoded record
// survives its own encoding unchanged.

#include "history.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto entry = HistoryEntry::tryDecode(text);
    if (!entry) {
        return 0;
    }
    const auto again = HistoryEntry::tryDecode(entry->encode());
    if (!again || *again != *entry) {
        std::abort();
    }
    return 0;
}
