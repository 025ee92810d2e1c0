/*
 * Builds the Sites page once, with empty captions, and fills it from a View at each refresh. A
 * refresh first brings the region rows in line with the view, then passes once over the entries
 * for the latest check time and the count of each health. The summary, the chips and the
 * visibility of the attention list follow from that pass. The buttons only call the actions; their
 * texts and states change when refresh is called with a new view. Captions are set in refresh too,
 * so it has to run before the page shows any words.
 */
#include "screens/settings/settings_sites.h"

#include "app_localizations.h"
#include "controls/h_line.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "controls/thin_progress.h"
#include "controls/toggle_switch.h"
#include "texts_sites.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verdicts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <array>

namespace tarnwick {

namespace {

// Rich text takes its colors as text, here "#rrggbb"; the alpha of the role's color is dropped.
QString htmlColor(PaletteRole role) {
    return paletteColor(role).name(QColor::HexRgb);
}

// Counts on TimePoint's clock starting at the Unix epoch, as fromMSecsSinceEpoch does. The result
// is in local time, written in the default locale by the pattern from the texts.
QString whenText(TimePoint time) {
    const QLocale locale;
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return locale.toString(QDateTime::fromMSecsSinceEpoch(ms), PaneTexts().checkTimePattern());
}

// The order in which sites that need attention are listed: the rule failures first.
constexpr std::array<SiteHealth, 4> attentionOrder = {
    SiteHealth::ruleBroken, SiteHealth::falsePositive, SiteHealth::blocked, SiteHealth::failed};

QLabel* wrapped(QWidget* parent, const TextStyle& style) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SettingsSitesPage::SettingsSitesPage(Actions actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("settingsSitesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(6);

    _section = new SectionLabel(QString(), this);
    column->addWidget(_section);
    column->addSpacing(4);
    _explanation = wrapped(this, sans(12, paletteColor(PaletteRole::faint)));
    column->addWidget(_explanation);
    column->addSpacing(10);
    _lastChecked = wrapped(this, sans(13));
    column->addWidget(_lastChecked);
    _counts = wrapped(this, sans(12, paletteColor(PaletteRole::muted)));
    // Set outright rather than left to Qt's detection, because refresh writes markup here.
    // Whatever goes into this label or the attention list must therefore be escaped first.
    _counts->setTextFormat(Qt::RichText);
    column->addWidget(_counts);
    column->addSpacing(10);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    _check = new PushButton(QString(), ButtonTone::outline, this);
    _check->setCompact(true);
    // An action may be left empty; the press then does nothing.
    _check->setOnPressed([this] {
        if (_actions.checkAll) {
            _actions.checkAll();
        }
    });
    _stop = new PushButton(QString(), ButtonTone::ghost, this);
    _stop->setCompact(true);
    _stop->setOnPressed([this] {
        if (_actions.stop) {
            _actions.stop();
        }
    });
    _progressText = new QLabel(this);
    applyTextStyle(_progressText, mono(11, paletteColor(PaletteRole::faint)));
    buttons->addWidget(_check, 0, Qt::AlignLeft | Qt::AlignVCenter);
    buttons->addWidget(_stop, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch gives the text the rest of the row, which keeps the two buttons together on the
    // left.
    buttons->addWidget(_progressText, 1);
    column->addLayout(buttons);
    _progress = new ThinProgress(this);
    column->addWidget(_progress);
    _note = wrapped(this, sans(12, paletteColor(PaletteRole::amber)));
    column->addWidget(_note);

    column->addSpacing(14);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(14);
    _regionsLabel = new SectionLabel(QString(), this);
    column->addWidget(_regionsLabel);
    column->addSpacing(4);
    _regionsExplanation = wrapped(this, sans(12, paletteColor(PaletteRole::faint)));
    column->addWidget(_regionsExplanation);
    column->addSpacing(8);
    _regionGrid = new QGridLayout();
    _regionGrid->setHorizontalSpacing(12);
    _regionGrid->setVerticalSpacing(8);
    column->addLayout(_regionGrid);

    column->addSpacing(14);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(14);
    _attention = new SectionLabel(QString(), this);
    column->addWidget(_attention);
    column->addSpacing(4);
    _list = wrapped(this, sans(12));
    _list->setObjectName(QStringLiteral("sitesAttention"));
    _list->setTextFormat(Qt::RichText);
    _list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_list);
    // Takes up the spare height, so that the sections stay at the top of a tall page.
    column->addStretch(1);
}

// Rows are added when the view has more regions than before and hidden when it has fewer, never
// removed. The names, counts, switches and codes are four vectors with one index per region, so
// they must grow together.
void SettingsSitesPage::_refreshRegions(const View& view) {
    const SitesTexts texts;
    _regionsLabel->setCaption(texts.regions());
    _regionsExplanation->setText(view.regions.empty() ? texts.noRegions()
                                                      : texts.regionsExplanation());
    // The rows are made once per region; the catalogue does not change while the window lives.
    constexpr int perColumn = 2;
    while (_regionSwitches.size() < view.regions.size()) {
        const int index = int(_regionSwitches.size());
        // Two regions share a grid row, each taking three columns: switch, name, count. Index 5
        // gives row 2 and column 3, so its switch, name and count sit in columns 3, 4 and 5.
        const int row = index / perColumn;
        const int column = (index % perColumn) * 3;
        auto* name = new QLabel(this);
        applyTextStyle(name, sans(13));
        auto* count = new QLabel(this);
        applyTextStyle(count, mono(11, paletteColor(PaletteRole::faint)));
        auto* toggle = new ToggleSwitch(this);
        toggle->setObjectName(QStringLiteral("regionSwitch"));
        _regionGrid->addWidget(toggle, row, column, Qt::AlignVCenter);
        _regionGrid->addWidget(name, row, column + 1, Qt::AlignVCenter);
        _regionGrid->addWidget(count, row, column + 2, Qt::AlignVCenter);
        _regionNames.push_back(name);
        _regionCounts.push_back(count);
        _regionSwitches.push_back(toggle);
        // Only holds the place; the loop below writes the code of the region shown in this row.
        _regionCodes.emplace_back();
        // Keeps the index and looks the code up at the press, so the switch acts for the region
        // its row shows at that moment. A reference to the code would dangle once the vector
        // grows.
        toggle->setAction([this, index](bool on) {
            if (_actions.setRegion) {
                _actions.setRegion(_regionCodes[std::size_t(index)], on);
            }
        });
    }
    // Only the count columns, 2 and 5, take spare width: the two halves stay equally stretched and
    // each name stays beside its switch.
    for (int c = 0; c < perColumn; ++c) {
        _regionGrid->setColumnStretch(c * 3 + 2, 1);
    }
    // Goes over the rows made so far, not the view's regions, so that surplus rows get hidden as
    // well.
    for (std::size_t i = 0; i < _regionSwitches.size(); ++i) {
        const bool shown = i < view.regions.size();
        _regionNames[i]->setVisible(shown);
        _regionCounts[i]->setVisible(shown);
        _regionSwitches[i]->setVisible(shown);
        if (!shown) {
            continue;
        }
        const Region& region = view.regions[i];
        _regionCodes[i] = region.code;
        _regionNames[i]->setText(region.name);
        _regionCounts[i]->setText(QLocale().toString(region.count));
        _regionSwitches[i]->setAccessibleName(texts.regionSwitch(region.name, region.count));
        _regionSwitches[i]->setValue(region.chosen);
    }
}

// Writes the whole page anew from the view and keeps nothing of it but the region codes. It can be
// called at any time and in any state of a check.
void SettingsSitesPage::refresh(const View& view) {
    _refreshRegions(view);
    const SitesTexts texts;
    _section->setCaption(texts.siteChecks());
    _explanation->setText(texts.explanation());

    std::optional<TimePoint> latest;
    // Starts at zero and is indexed by the health's numeric value, so those values have to run
    // from 0 without reaching the size of allSiteHealths.
    std::array<int, allSiteHealths.size()> counts{};
    for (const auto& [site, entry] : view.entries) {
        ++counts[std::size_t(entry.health)];
        if (!latest || entry.checkedAt > *latest) {
            latest = entry.checkedAt;
        }
    }
    _lastChecked->setText(latest ? texts.lastChecked(whenText(*latest)) : texts.neverChecked());
    QStringList chips;
    for (SiteHealth health : allSiteHealths) {
        if (counts[std::size_t(health)] == 0) {
            continue;
        }
        // The label goes in last: a percent sign in it cannot be mistaken for a marker by a later
        // arg.
        chips << QStringLiteral("<span style=\"color:%1\">&#9679;</span>&nbsp;%2&nbsp;%3")
                     .arg(htmlColor(siteHealthColor(health)))
                     .arg(counts[std::size_t(health)])
                     .arg(siteHealthLabel(health).toHtmlEscaped());
    }
    _counts->setText(chips.join(QStringLiteral("&nbsp;&nbsp;&nbsp; ")));
    _counts->setVisible(!chips.isEmpty());

    _check->setText(texts.checkAll());
    // A check cannot be started while one is running, nor during a scan.
    _check->setEnabled(!view.checking && !view.scanning);
    _stop->setText(texts.stop());
    _stop->setVisible(view.checking);
    _progress->setVisible(view.checking);
    // A total of 0 gives an empty bar instead of a division by zero. The casts keep the fraction:
    // 3 of 12 gives 0.25, where whole numbers would give 0.
    _progress->setProgress(view.total > 0 ? double(view.done) / double(view.total) : 0.0);
    _progressText->setText(view.checking ? texts.progress(view.done, view.total) : QString());
    // One note at a time: the running scan, which explains the disabled button, comes before a
    // save error. With neither, the text is cleared and the label hidden below.
    if (view.scanning && !view.checking) {
        _note->setText(texts.scanRunning());
    } else if (view.error) {
        _note->setText(texts.notSaved(*view.error));
    } else {
        _note->clear();
    }
    _note->setVisible(!_note->text().isEmpty());

    _attention->setCaption(texts.needsAttention());
    QStringList items;
    // Health outside, entries inside: the list is grouped by health in attentionOrder, and within
    // a group the sites keep the view's order. A health that is not in that array is never listed.
    for (SiteHealth health : attentionOrder) {
        for (const auto& [site, entry] : view.entries) {
            if (entry.health != health) {
                continue;
            }
            // All five values go into one arg call, which replaces the markers in a single pass,
            // so a "%2" inside a site's name stays as it is. The name, the label and what the
            // check saw are escaped, since they land in markup.
            items << QStringLiteral(
                         "<p style=\"margin:0 0 8px 0\"><b>%1</b>&nbsp;&nbsp;"
                         "<span style=\"color:%2\">%3</span><br/>"
                         "<span style=\"color:%4\">%5</span></p>")
                         .arg(site->name().toHtmlEscaped(), htmlColor(siteHealthColor(health)),
                              siteHealthLabel(health).toHtmlEscaped(),
                              paletteColor(PaletteRole::faint).name(),
                              SitesTexts().seen(entry, &verdictLabel).toHtmlEscaped());
        }
    }
    // Without entries the whole section is hidden. The "all healthy" text is set even then, but it
    // only shows once at least one site has been checked.
    const bool anyChecked = latest.has_value();
    _attention->setVisible(anyChecked);
    _list->setVisible(anyChecked);
    _list->setText(items.isEmpty() ? texts.allHealthy().toHtmlEscaped() : items.join(QString()));
}

}  // namespace tarnwick
