#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tarnwick {

// Callbacks registered under a token and told in registration order. A callback may add or
// remove callbacks while it is being told: a round goes to those registered when it began and
// still registered when their turn comes.
template <typename... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    int add(Callback callback) {
        const int token = _nextToken++;
        _entries.emplace_back(token, std::move(callback));
        return token;
    }

    void remove(int token) {
        std::erase_if(_entries, [token](const Entry& entry) { return entry.first == token; });
    }

    void notify(Args... args) const {
        const std::vector<Entry> round = _entries;
        for (const auto& [token, callback] : round) {
            const bool registered =
                std::any_of(_entries.begin(), _entries.end(),
                            [token = token](const Entry& entry) { return entry.first == token; });
            if (registered) {
                callback(args...);
            }
        }
    }

private:
    using Entry = std::pair<int, Callback>;
    std::vector<Entry> _entries;
    int _nextToken = 1;
};

}  // namespace tarnwick
