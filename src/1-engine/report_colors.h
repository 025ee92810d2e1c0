#pragma once

#include "enum_table.h"
#include "scan_result.h"

#include <array>
#include <cstdint>

namespace tarnwick {

// The colour each verdict is shown in by the reports (0xRRGGBB): the HTML report's style sheet
// and the workbook's verdict cells.
struct ReportVerdictColor {
    Verdict verdict;
    std::uint32_t rgb;
};
inline constexpr std::array<ReportVerdictColor, allVerdicts.size()> reportVerdictColors = {{
    {Verdict::found, 0xc8f26b},
    {Verdict::notFound, 0x9aa49d},
    {Verdict::blocked, 0xe0a45c},
    {Verdict::unclear, 0x9db7d6},
    {Verdict::skipped, 0x6f7972},
    {Verdict::failed, 0xd47a7a},
    {Verdict::manual, 0xb4a7d6},
}};
static_assert(rowsFollowEnum(reportVerdictColors, &ReportVerdictColor::verdict),
              "a colour for every verdict, in declaration order");

inline std::uint32_t reportVerdictColor(Verdict verdict) {
    return reportVerdictColors[std::size_t(verdict)].rgb;
}

}  // namespace tarnwick
