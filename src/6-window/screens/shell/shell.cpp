/*
 * Holds the window's two screens, the consent gate and the main layout, and keeps the one showing
 * up to date. A state change picks the screen at once but only starts a timer for the redraw, so a
 * burst of changes ends in one refresh. That refresh reaches either the gate or the parts of the
 * main layout, never both. Everything is built before the listener is registered, since the
 * listener works on those widgets.
 */
#include "screens/shell/shell.h"

#include "app_localizations.h"
#include "controls/h_line.h"
#include "controls/transient_line.h"
#include "dialogs/file_save_dialog.h"
#include "dialogs/message_dialogs.h"
#include "screens/consent/consent_gate.h"
#include "screens/detail/detail_pane.h"
#include "screens/rail/batch_rail.h"
#include "screens/results/results_header.h"
#include "screens/results/results_table.h"
#include "screens/settings/settings_dialog.h"
#include "screens/shell/bottom_bar.h"
#include "screens/shell/scan_start.h"
#include "screens/shell/top_bar.h"
#include "settings.h"
#include "theme/app_style.h"
#include "theme/palette.h"

#include "app_state.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

Shell::Shell(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("shell"));
    markThemed(this);
    _frame.setSingleShot(true);
    _frame.setInterval(frameMs);
    connect(&_frame, &QTimer::timeout, this, &Shell::refresh);

    // Has to exist before _buildMain, which passes it to the bottom bar by reference.
    _line = new TransientLine(this);
    _stack = new QStackedLayout(this);
    _gate = new ConsentGate(state, this);
    _main = _buildMain();
    _stack->addWidget(_gate);
    _stack->addWidget(_main);
    // Floats above whichever screen shows.
    _line->raise();

    _listener = _state.addListener([this](const StateChange&) { _stateChanged(); });
    // With the use already accepted this moves from the gate, the stack's first widget, to the
    // main layout. Otherwise it changes nothing, and the refresh below fills the gate.
    _chooseScreen();
    refresh();
}

// The listener holds a bare pointer to this shell, so it must be gone before the shell is.
Shell::~Shell() {
    _state.removeListener(_listener);
}

QWidget* Shell::_buildMain() {
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("mainLayout"));
    // Clicks on empty places take the focus here, so the keyboard commands keep working.
    main->setFocusPolicy(Qt::ClickFocus);

    // Created in reading order, which is the order Tab goes through them.
    _topBar = new TopBar(_state, main);
    _topBar->setOnSettings([this] { _openSettings(); });
    _rail = new BatchRail(_state, main);
    _header = new ResultsHeader(_state, main);
    _table = new ResultsTable(_state, main);
    _pane = new DetailPane(_state, main);
    _bottomBar = new BottomBar(_state, *_line, main);
    _bottomBar->setSaveDialog(std::make_shared<FileSaveDialog>(this));

    auto* results = new QWidget(main);
    results->setObjectName(QStringLiteral("resultsArea"));
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);
    resultsLayout->addWidget(_header);
    resultsLayout->addWidget(new HLine(paletteColor(PaletteRole::line), results));
    resultsLayout->addWidget(_table, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_rail);
    body->addWidget(results, 1);
    body->addWidget(_pane);

    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_topBar);
    layout->addWidget(new HLine(paletteColor(PaletteRole::line), main));
    layout->addLayout(body, 1);
    layout->addWidget(new HLine(paletteColor(PaletteRole::line), main));
    layout->addWidget(_bottomBar);

    _bindKeys(main);
    return main;
}

// The shortcuts belong to the main layout and also serve as the one place where its keys are set.
void Shell::_bindKeys(QWidget* main) {
    // Only while the focus is inside the main layout: never behind the gate, never while a
    // dialog has the keyboard.
    const auto bind = [main](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, main);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, main, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] { _openSettings(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { _scanOrStop(); });
    // Qt tells the keypad's Enter from Return, so each needs its own binding.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { _scanOrStop(); });
}

void Shell::_scanOrStop() {
    if (_state.queue().scanning()) {
        _state.queue().stop();
    } else {
        startScan(this, _state);
    }
}

void Shell::_openSettings() {
    showSettings(this, _state);
}

// The timer is not restarted while it runs: ten changes within one interval give one redraw, and a
// steady stream of them cannot keep putting it off.
void Shell::_stateChanged() {
    _chooseScreen();
    if (!_frame.isActive()) {
        _frame.start();
    }
}

void Shell::_chooseScreen() {
    const bool gate = !_state.settings().acceptedUse();
    QWidget* wanted = gate ? static_cast<QWidget*>(_gate) : _main;
    // Leaving here when the screen is already right keeps ordinary state changes from pulling the
    // focus back to the top bar's field.
    if (_stack->currentWidget() == wanted) {
        return;
    }
    _stack->setCurrentWidget(wanted);
    if (!gate) {
        // The main layout is not refreshed while the gate shows, so it is brought up to date
        // before the user can type into it.
        refresh();
        _topBar->focusField();
    }
}

bool Shell::showsConsentGate() const {
    return _stack->currentWidget() == _gate;
}

void Shell::_sayStoreProblem() {
    if (_storeProblemSaid || !_state.settings().problem()) {
        return;
    }
    // Set before the message is queued: a refresh that comes in between does not queue a second
    // one. The flag is never reset, so the problem is told once per shell.
    _storeProblemSaid = true;
    // After the redraw under way, so that the window stands behind the message.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const StoreProblem problem = *_state.settings().problem();
            showMessage(this, problem.path.isEmpty()
                                  ? ShellTexts().nothingKept()
                                  : ShellTexts().storeProblem(problem.path, problem.reason));
        },
        Qt::QueuedConnection);
}

// Stops a waiting timer first, because this redraw already covers the changes it was started for.
void Shell::refresh() {
    _frame.stop();
    ++_refreshes;
    _sayStoreProblem();
    if (showsConsentGate()) {
        _gate->refresh();
        return;
    }
    _topBar->refresh();
    _header->refresh();
    _bottomBar->refresh();
    _rail->refresh();
    _table->refresh();
    _pane->refresh();
    // Its buttons' captions change with the language.
    _fitPane();
}

void Shell::_fitPane() {
    // The pane widens for its buttons side by side, but not at the cost of the results' columns
    // or header: short of room it narrows, its buttons stacked, as far as they allow.
    const int roomy = std::max(DetailPane::widthIn(width()), _pane->leastWidth());
    const int results = std::max(_table->leastWidth(), _header->minimumSizeHint().width());
    const int left = width() - BatchRail::railWidth - results;
    // With 420 as roomy and 300 as the stacked width, 360 left gives 360, 250 left gives 300 and
    // 500 left gives 420. The inner min keeps the lower bound from passing the upper one, which
    // std::clamp requires.
    _pane->setFixedWidth(std::clamp(left, std::min(_pane->leastStackedWidth(), roomy), roomy));
}

// Both placements depend on the window's size. They are made here directly, without waiting for a
// refresh, and also while the gate shows.
void Shell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _fitPane();
    _line->place(_bottomBar->height());
}

}  // namespace tarnwick
