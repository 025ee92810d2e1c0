#include "app_state.h"

#include "settings.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace tarnwick {

namespace {

bool isIssue(Verdict verdict) {
    return resultFilterPasses(ResultFilter::issues, verdict);
}

}  // namespace

std::vector<ScanResult> AppState::allResults() const {
    std::size_t count = 0;
    for (const BatchEntry& entry : _batch) {
        count += entry.results.size();
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        results.insert(results.end(), entry.results.begin(), entry.results.end());
    }
    return results;
}

std::vector<ScanResult> AppState::baseResults() const {
    if (!_selectedUsername) {
        return allResults();
    }
    std::size_t count = 0;
    for (const BatchEntry& entry : _batch) {
        count += entry.handle == *_selectedUsername ? entry.results.size() : 0;
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        if (entry.handle == *_selectedUsername) {
            results.insert(results.end(), entry.results.begin(), entry.results.end());
        }
    }
    return results;
}

std::vector<ScanResult> AppState::visibleResults() const {
    const QString query = _siteQuery.trimmed().toLower();
    // The site conditions depend on the site alone: decide them once per site in this call.
    std::unordered_map<const Site*, bool> sitePasses;
    const auto passesSite = [&](const Site* site) {
        const auto known = sitePasses.find(site);
        if (known != sitePasses.end()) {
            return known->second;
        }
        const bool passes = (!_categoryFilter || site->category() == *_categoryFilter) &&
                            (!_coreOnly || site->core()) &&
                            (query.isEmpty() || site->name().toLower().contains(query) ||
                             site->id().toLower().contains(query));
        sitePasses.emplace(site, passes);
        return passes;
    };

    const auto selected = [this](const BatchEntry& entry) {
        return !_selectedUsername || entry.handle == *_selectedUsername;
    };
    const auto visible = [&](const ScanResult& result) {
        return resultFilterPasses(_resultFilter, result.verdict) && passesSite(result.site.get());
    };
    // Counted first so the list is allocated once: growing it row by row costs far more, in
    // fresh pages, than the rows themselves.
    std::size_t count = 0;
    for (const BatchEntry& entry : _batch) {
        if (selected(entry)) {
            count +=
                std::size_t(std::count_if(entry.results.begin(), entry.results.end(), visible));
        }
    }
    std::vector<ScanResult> results;
    results.reserve(count);
    for (const BatchEntry& entry : _batch) {
        if (selected(entry)) {
            std::copy_if(entry.results.begin(), entry.results.end(), std::back_inserter(results),
                         visible);
        }
    }
    return results;
}

int AppState::issueCount() const {
    int count = 0;
    for (const BatchEntry& entry : _batch) {
        for (const ScanResult& result : entry.results) {
            count += isIssue(result.verdict) ? 1 : 0;
        }
    }
    return count;
}

HandleSummary AppState::summary() const {
    return HandleSummary::of(baseResults());
}

bool AppState::_isChinese() const {
    const QString language = _settings.language();
    if (language == QLatin1String("zh")) {
        return true;
    }
    if (language == QLatin1String("en")) {
        return false;
    }
    return _platformChinese();
}

void AppState::selectUsername(const std::optional<QString>& handle) {
    _selectedUsername = handle;
    _selectedResult.reset();
    _notify();
}

void AppState::selectResult(const std::optional<ScanResult>& result) {
    _selectedResult = result;
    _notify();
}

void AppState::setResultFilter(ResultFilter filter) {
    _resultFilter = filter;
    _notify();
}

void AppState::setCategoryFilter(const std::optional<QString>& category) {
    _categoryFilter = category;
    _notify();
}

void AppState::setCoreOnly(bool value) {
    _coreOnly = value;
    _notify();
}

void AppState::setSiteQuery(const QString& text) {
    _siteQuery = text;
    _notify();
}

}  // namespace tarnwick
