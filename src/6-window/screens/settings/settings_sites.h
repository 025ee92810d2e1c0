#pragma once

#include "site.h"
#include "site_health.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tarnwick {

class SectionLabel;
class ThinProgress;
class PushButton;

// The Sites page of the settings dialog: when the sites were last checked, how many came out
// of the check each way, the sites that need attention with what their check saw, and "Check
// all sites" with its progress and Stop.
class SettingsSitesPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> checkAll;
        std::function<void()> stop;
    };
    // What the page shows, read from the state.
    struct View {
        // Entries of the catalogue's sites whose rule is still the checked one.
        std::vector<std::pair<SitePtr, SiteHealthEntry>> entries;
        bool checking = false;
        int done = 0;
        int total = 0;
        bool scanning = false;
        std::optional<QString> error;
    };

    SettingsSitesPage(Actions actions, QWidget* parent = nullptr);

    void refresh(const View& view);

    PushButton* checkButton() const { return _check; }
    PushButton* stopButton() const { return _stop; }
    ThinProgress* progressBar() const { return _progress; }
    QLabel* lastCheckedLabel() const { return _lastChecked; }
    QLabel* countsLabel() const { return _counts; }
    QLabel* attentionList() const { return _list; }
    QLabel* noteLabel() const { return _note; }

private:
    Actions _actions;
    SectionLabel* _section;
    QLabel* _explanation;
    QLabel* _lastChecked;
    QLabel* _counts;
    PushButton* _check;
    PushButton* _stop;
    ThinProgress* _progress;
    QLabel* _progressText;
    QLabel* _note;
    SectionLabel* _attention;
    QLabel* _list;
};

}  // namespace tarnwick
