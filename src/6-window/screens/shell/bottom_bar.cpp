/*
 * Shows the state of the queue, the catalogue and the batch in one band, and exports the batch.
 * The constructor lays out empty widgets and calls refresh, which reads everything anew from the
 * state and is the only place where texts and button actions are set. A press on an export button
 * leads to exportAs, which hands over the save dialog and reports the outcome through the
 * transient line. The state and the line are held by reference and must outlive their use here.
 */
#include "screens/shell/bottom_bar.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/push_button.h"
#include "controls/status_dot.h"
#include "controls/transient_line.h"
#include "dialogs/export_to_file.h"
#include "texts_report.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace tarnwick {

namespace {

constexpr int barHeight = 40;
constexpr int dotSize = 7;

}  // namespace

BottomBar::BottomBar(AppState& state, TransientLine& line, QWidget* parent)
    : QWidget(parent), _state(state), _line(line) {
    setObjectName(QStringLiteral("bottomBar"));
    setFixedHeight(barHeight);
    // Without this a plain child widget does not paint the Window color set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, paletteColor(PaletteRole::surface));
    setPalette(p);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 14, 0);
    layout->setSpacing(0);
    _dot = new StatusDot(paletteColor(PaletteRole::accent), false, dotSize, this);
    _dot->setObjectName(QStringLiteral("scanDot"));
    layout->addWidget(_dot);
    layout->addSpacing(8);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("scanStatus"));
    applyTextStyle(_status, mono(12, paletteColor(PaletteRole::muted)));
    layout->addWidget(_status);
    layout->addSpacing(18);
    _issues = new QLabel(this);
    _issues->setObjectName(QStringLiteral("issueCount"));
    applyTextStyle(_issues, mono(12, paletteColor(PaletteRole::muted)));
    _issues->setTextFormat(Qt::RichText);
    layout->addWidget(_issues);
    layout->addStretch(1);

    _exportLabel = new QLabel(this);
    applyTextStyle(_exportLabel, sans(12, paletteColor(PaletteRole::faint)));
    layout->addWidget(_exportLabel);
    layout->addSpacing(8);
    for (std::size_t i = 0; i < _export.size(); ++i) {
        auto* button = new PushButton(QString(), ButtonTone::ghost, this);
        button->setObjectName(QStringLiteral("export-") + exportExtension(allExportFormats[i]));
        button->setCompact(true);
        _export[i] = button;
        // The action is given in refresh(), while there is something to export.
        layout->addWidget(button);
        // 4 pixels between the buttons, none after the last one.
        layout->addSpacing(i + 1 < _export.size() ? 4 : 0);
    }
    refresh();
}

void BottomBar::refresh() {
    const ShellTexts texts;
    const int scope = static_cast<int>(_state.queue().scanSites().size());
    const int core = static_cast<int>(_state.catalog().coreSites().size());
    const bool running = _state.queue().scanning();
    _dot->setVisible(running);
    if (running) {
        // There may be no running entry although a scan is on; the line then gets an empty handle.
        const BatchEntry* entry = _state.queue().runningEntry();
        _status->setText(texts.runningLine(entry ? entry->handle : QString(),
                                           _state.queue().scannedSites(), scope));
    } else {
        _status->setText(texts.siteCounts(scope, core));
    }

    // The whole batch, whatever is selected.
    const HandleSummary all = _state.selection().batchSummary();
    const int issues = all.issues();
    const bool anyResult = all.total > 0;
    _issues->setVisible(issues > 0);
    if (issues > 0) {
        // The number is wrapped in its colored span first and handed to the text as finished
        // markup, so the translation decides where it stands. The accessible name below uses the
        // plain wording, free of tags.
        _issues->setText(texts.issueCountRich(
            QStringLiteral("<span style=\"color:%1\">%2</span>")
                .arg(paletteColor(PaletteRole::amber).name(), QString::number(issues))));
        _issues->setAccessibleName(texts.issueCount(issues));
    }

    _exportLabel->setText(texts.exportLabel());
    const ReportTexts reportTexts;
    for (std::size_t i = 0; i < _export.size(); ++i) {
        _export[i]->setText(reportTexts.fileType(allExportFormats[i]));
        // Decided anew at each refresh: once the batch has results the buttons get their action,
        // and when it has none the empty function takes it away again.
        if (anyResult) {
            const ExportFormat format = allExportFormats[i];
            _export[i]->setOnPressed([this, format] { exportAs(format); });
        } else {
            _export[i]->setOnPressed({});
        }
    }
}

// The batch is exported whatever is selected. A cancelled dialog says nothing.
void BottomBar::exportAs(ExportFormat format) {
    const ShellTexts texts;
    // The outcome may come after the bar is gone, so the callback holds it weakly and checks
    // before touching the line.
    QPointer<BottomBar> self(this);
    exportToChosenFile(
        _state.exports(), _saveDialog.get(), format, [self, texts](const ExportOutcome& outcome) {
            if (!self || outcome.cancelled) {
                return;
            }
            // Counts as saved only with a path and no error. A path together with an error reports
            // the error, and an outcome with neither reports a failure with an empty reason.
            self->_line.showText(outcome.path && !outcome.error
                                     ? texts.savedTo(*outcome.path)
                                     : texts.couldNotSave(outcome.error.value_or(QString())));
        });
}

}  // namespace tarnwick
