#pragma once

#include "site.h"
#include "site_health.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;

namespace tarnwick {

class SectionLabel;
class ThinProgress;
class PushButton;
class ToggleSwitch;

// The Sites page of the settings dialog: when the sites were last checked, how many came out
// of the check each way, the sites that need attention with what their check saw, and "Check
// all sites" with its progress and Stop; then the regions whose sites scans cover, each with its
// switch.
class SettingsSitesPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> checkAll;
        std::function<void()> stop;
        // Switches one region on or off.
        std::function<void(const QString&, bool)> setRegion;
    };
    // One region of the catalogue, named in the interface language.
    struct Region {
        QString code;
        QString name;
        int count = 0;
        bool chosen = false;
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
        std::vector<Region> regions;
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
    // The region switches, in the order of the view's regions.
    const std::vector<ToggleSwitch*>& regionSwitches() const { return _regionSwitches; }

private:
    void _refreshRegions(const View& view);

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
    SectionLabel* _regionsLabel;
    QLabel* _regionsExplanation;
    QGridLayout* _regionGrid;
    std::vector<QLabel*> _regionNames;
    std::vector<QLabel*> _regionCounts;
    std::vector<ToggleSwitch*> _regionSwitches;
    std::vector<QString> _regionCodes;
};

}  // namespace tarnwick
