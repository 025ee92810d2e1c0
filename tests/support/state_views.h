#pragma once

// The results of a state as flat lists, for tests to compare with what they expect: every row,
// the selected handle's rows, and the rows the results table shows under the selection and the
// filters.

#include "app_state.h"

#include <vector>

namespace tarnwick::test {

inline std::vector<ScanResult> allResultsOf(const AppState& state) {
    std::vector<ScanResult> results;
    for (const BatchEntry& entry : state.queue().batch()) {
        results.insert(results.end(), entry.results.begin(), entry.results.end());
    }
    return results;
}

inline std::vector<ScanResult> baseResultsOf(const AppState& state) {
    const std::optional<QString>& handle = state.selection().selectedHandle();
    std::vector<ScanResult> results;
    for (const BatchEntry& entry : state.queue().batch()) {
        if (!handle || entry.handle == *handle) {
            results.insert(results.end(), entry.results.begin(), entry.results.end());
        }
    }
    return results;
}

inline std::vector<ScanResult> visibleResultsOf(const AppState& state) {
    const Selection::VisibleTest visible = state.selection().visibleTest();
    std::vector<ScanResult> results;
    for (const BatchEntry& entry : state.queue().batch()) {
        for (const ScanResult& result : entry.results) {
            if (visible(entry, result)) {
                results.push_back(result);
            }
        }
    }
    return results;
}

}  // namespace tarnwick::test
