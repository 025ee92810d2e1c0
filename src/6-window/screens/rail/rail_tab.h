#pragma once

namespace tarnwick {

// Which list the batch rail shows.
enum class RailTab { batch, history };

// The rail's choice of list: it starts on the history when only the history has something, and
// comes back to the batch whenever the batch grows; removing entries never moves it.
class RailTabChoice {
public:
    RailTabChoice(int batchCount, int historyCount);

    RailTab tab() const { return _tab; }
    // A click on a tab button, or a successful re-check.
    void select(RailTab tab) { _tab = tab; }
    // At every refresh, with the batch as it is now.
    void follow(int batchCount);

private:
    RailTab _tab = RailTab::batch;
    int _entryCount = 0;
};

}  // namespace tarnwick
