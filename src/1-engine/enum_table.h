#pragma once

#include <array>
#include <cstddef>

namespace tarnwick {

// Tables with one row per enumerator (labels, notes, colours) are sized by the enumeration's
// count and name their own enumerator in each row. A row left out of the initialiser becomes a
// value-initialised row at the end, whose key is the first enumerator, so
//   static_assert(rowsFollowEnum(rows, &Row::verdict), "...");
// fails to compile; so does a row out of declaration order.
template <class Row, std::size_t N, class Enum>
constexpr bool rowsFollowEnum(const std::array<Row, N>& rows, Enum Row::*key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].*key) != i) {
            return false;
        }
    }
    return true;
}

}  // namespace tarnwick
