/*
 * Builds the top band and turns what is typed, pasted or dropped there into handles for the batch
 * queue. Text in the field goes through submit(), a file through importFile(); both pass text to
 * the queue's addHandles(), report what was turned down in a dialog and bring the keyboard back
 * with the callback of _focusBack(). The length limit rests on _kept and _keptCursor, which the
 * field's signals keep current so that an oversized paste can be undone. The constructor makes the
 * widgets without texts; refresh() fills these in and has to run again when the texts or counts
 * change.
 */
#include "screens/shell/top_bar.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/icon_button.h"
#include "controls/orrel_mark.h"
#include "dialogs/message_dialogs.h"
#include "handle_file.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// In pixels. The 38 px box is centred in the 64 px bar, which leaves 13 px above and below it.
constexpr int barHeight = 64;
constexpr int markSize = 26;
constexpr int boxHeight = 38;
constexpr int addSize = 28;
constexpr int settingsSize = 32;

// Whitespace alone counts as blank. The add button's state and submit() both ask this, so they
// agree on when there is something to add.
bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

HandleBox::HandleBox(QWidget* parent) : QWidget(parent) {
    setFixedHeight(boxHeight);
}

// Called for each focus event of the field; a repaint is asked for only when the state really
// changes.
void HandleBox::setFocused(bool focused) {
    if (_focused != focused) {
        _focused = focused;
        update();
    }
}

void HandleBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 px wide is centred on its path, so the path is moved in by half a pixel: in a box
    // 200 px wide it runs from 0.5 to 199.5, and the border fills whole pixels instead of being
    // clipped at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(paletteColor(PaletteRole::raised));
    painter.setPen(QPen(paletteColor(_focused ? PaletteRole::accentDim : PaletteRole::line), 1));
    painter.drawRoundedRect(box, 6, 6);
}

TopBar::TopBar(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(barHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 14, 0);
    layout->setSpacing(0);

    layout->addWidget(new OrrelMark(markSize, paletteColor(PaletteRole::accent), this));
    layout->addSpacing(10);
    auto* brand = new QVBoxLayout;
    brand->setSpacing(1);
    brand->setContentsMargins(0, 0, 0, 0);
    _wordmark = new QLabel(this);
    applyTextStyle(_wordmark, display(15, paletteColor(PaletteRole::text), 1.5));
    _tagline = new QLabel(this);
    applyTextStyle(_tagline, sans(9, paletteColor(PaletteRole::faint), 600, 1.2));
    brand->addStretch(1);
    brand->addWidget(_wordmark);
    brand->addWidget(_tagline);
    brand->addStretch(1);
    layout->addLayout(brand);
    layout->addSpacing(28);

    _box = new HandleBox(this);
    auto* boxLayout = new QHBoxLayout(_box);
    boxLayout->setContentsMargins(12, 0, 5, 0);
    boxLayout->setSpacing(6);
    _at = new QLabel(_box);
    applyTextStyle(_at, mono(14, paletteColor(PaletteRole::accent)));
    _field = new QLineEdit(_box);
    _field->setObjectName(QStringLiteral("handleField"));
    applyTextStyle(_field, mono(14));
    _field->setFrame(false);
    // Focus, drag and drop events reach eventFilter() before the field sees them. The filter uses
    // _box, which therefore has to exist by now.
    _field->installEventFilter(this);
    // One past the limit: the field cuts what does not fit, and a text at this length is
    // refused whole instead of keeping a cut list whose last handle nobody typed.
    _field->setMaxLength(maxFieldLength + 1);
    // A paste that would make 600,000 characters arrives here as 500,001 and is refused. The
    // setText() in _refuseTooLong() emits this signal again, nested, with the kept text; that is
    // within the limit, so it takes the lower path and the nesting ends there.
    connect(_field, &QLineEdit::textChanged, this, [this] {
        if (_field->text().size() > maxFieldLength) {
            _refuseTooLong();
            return;
        }
        _kept = _field->text();
        _fieldChanged();
    });
    // Positions in an oversized text are not recorded, so _keptCursor still belongs to _kept when
    // the text is put back.
    connect(_field, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (_field->text().size() <= maxFieldLength) {
            _keptCursor = position;
        }
    });
    connect(_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    _add = new IconButton(Glyph::returnKey, QString(), addSize, paletteColor(PaletteRole::accent),
                          _box);
    _add->setObjectName(QStringLiteral("addButton"));
    _import = new IconButton(Glyph::documentIn, QString(), addSize,
                             paletteColor(PaletteRole::muted), _box);
    _import->setObjectName(QStringLiteral("importButton"));
    _import->setOnTap([this] { chooseImport(); });
    _field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_field, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { _showFieldMenu(at); });
    boxLayout->addWidget(_at);
    boxLayout->addWidget(_field, 1);
    boxLayout->addWidget(_import);
    boxLayout->addWidget(_add);
    layout->addWidget(_box, 1);
    layout->addSpacing(20);

    _counts = new QLabel(this);
    _counts->setObjectName(QStringLiteral("siteCounts"));
    applyTextStyle(_counts, mono(12, paletteColor(PaletteRole::faint)));
    layout->addWidget(_counts);
    layout->addSpacing(10);
    _settings = new IconButton(Glyph::gear, QString(), settingsSize,
                               paletteColor(PaletteRole::muted), this);
    // The callback is looked up at the tap, not here, so setOnSettings() may come after
    // construction; until then a tap does nothing.
    _settings->setOnTap([this] {
        if (_openSettings) {
            _openSettings();
        }
    });
    _settings->setObjectName(QStringLiteral("settingsButton"));
    layout->addWidget(_settings);

    // No textChanged has been emitted yet, so the add button's first state is set by hand.
    _fieldChanged();
    refresh();
}

void TopBar::setOnSettings(std::function<void()> open) {
    _openSettings = std::move(open);
}

// Makes the text objects anew at each call and leaves the field's own text alone, so a refresh
// while the user is typing loses nothing.
void TopBar::refresh() {
    const ShellTexts texts;
    _wordmark->setText(texts.wordmark());
    _tagline->setText(texts.tagline());
    _at->setText(texts.handlePrefix());
    _field->setPlaceholderText(texts.handleHint());
    _field->setAccessibleName(texts.handleHint());
    _add->setToolTip(texts.add());
    _import->setToolTip(ImportTexts().importHandles());
    _settings->setToolTip(texts.settings());
    // What a scan of all sites covers, as the scope line counts it: the chosen regions only.
    _counts->setText(texts.siteCounts(static_cast<int>(_state.queue().allSites().size()),
                                      static_cast<int>(_state.catalog().coreSites().size())));
}

void TopBar::focusField() {
    _field->setFocus(Qt::OtherFocusReason);
}

void TopBar::_fieldChanged() {
    // Enabled, and drawn in the accent, only while there is something to add.
    if (blank(_field->text())) {
        _add->setOnTap({});
    } else {
        _add->setOnTap([this] { submit(); });
    }
}

void TopBar::_refuseTooLong() {
    // Copied first: setText() moves the cursor to the end, and the cursor signal then overwrites
    // _keptCursor.
    const int cursor = _keptCursor;
    _field->setText(_kept);
    _field->setCursorPosition(cursor);
    showMessage(this, DialogTexts().fieldTooLong(maxFieldLength), _focusBack());
}

std::function<void()> TopBar::_focusBack() {
    // A dialog may run this after the bar has been destroyed, so it holds a QPointer, which is
    // null by then, and not a bare this.
    return [self = QPointer<TopBar>(this)] {
        if (self && self->isVisible()) {
            // The window may not have the keyboard back from the dialog yet.
            self->window()->activateWindow();
            self->focusField();
        }
    };
}

void TopBar::submit() {
    const QString text = _field->text();
    if (blank(text)) {
        return;
    }
    const AddOutcome outcome = _state.queue().addHandles(text);
    // With a mix of good and bad handles the field is cleared and the bad ones are named in the
    // dialog; when nothing was added the text stays, ready to be corrected.
    if (!outcome.added.isEmpty()) {
        _field->clear();
    }
    const std::function<void()> focusBack = _focusBack();
    // The focus goes back by one of two ways: the dialog gets the callback, or it is called here
    // when no dialog is shown.
    if (!outcome.invalid.isEmpty()) {
        showInvalidHandles(this, outcome.invalid, focusBack);
    } else {
        focusBack();
    }
}

bool TopBar::eventFilter(QObject* watched, QEvent* event) {
    // Focus events are only observed: they go on to the field, which needs them for its cursor.
    if (watched == _field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        _box->setFocused(event->type() == QEvent::FocusIn);
    }
    // A dropped file is imported; dropped text goes into the field as usual.
    if (watched == _field &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // The cast holds for both types, since QDragEnterEvent derives from QDragMoveEvent.
        // Returning true keeps the event from the field, which would otherwise judge the drag as
        // text.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!_draggedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (watched == _field && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = _draggedFile(drop->mimeData());
        if (!path.isEmpty()) {
            // The path is captured by value because the mime data belongs to the drop event. With
            // this as the timer's context, the call is dropped if the bar is destroyed first.
            drop->acceptProposedAction();
            // After the drop has ended: the import may open a dialog.
            QTimer::singleShot(0, this, [this, path] { importFile(path); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TopBar::_draggedFile(const QMimeData* data) {
    // The order matters: front() is reached only once there is exactly one URL. Two files, or a
    // web link, give an empty path, and the caller leaves the event to the field.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    return data->urls().front().toLocalFile();
}

void TopBar::_showFieldMenu(const QPoint& at) {
    // The caller owns this menu, and popup() returns at once, so the menu deletes itself on
    // closing. It is built anew for each request.
    QMenu* menu = _field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* import = menu->addAction(ImportTexts().importHandles());
    import->setObjectName(QStringLiteral("importAction"));
    connect(import, &QAction::triggered, this, [this] { chooseImport(); });
    menu->popup(_field->mapToGlobal(at));
}

void TopBar::chooseImport() {
    // Shared by the replaceable chooser and the Qt dialog. An empty path means that nothing was
    // chosen, and the bar may be gone by the time the answer comes.
    const auto chosen = [self = QPointer<TopBar>(this)](const QString& path) {
        if (self && !path.isEmpty()) {
            self->importFile(path);
        }
    };
    if (_chooseFile) {
        _chooseFile(this, chosen);
        return;
    }
    const ImportTexts texts;
    // Qt's own dialog, where the desktop offers none, keeps Qt's look (see the save dialog).
    auto* dialog = new QFileDialog(window(), texts.dialogTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(texts.fileFilter().split(QStringLiteral(";;")));
    // finished comes for acceptance and for cancelling alike; a cancelled dialog passes an empty
    // path, which the callback ignores. open() below does not block, so the result can arrive only
    // through this signal.
    connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) {
        const QStringList files = dialog->selectedFiles();
        chosen(result == QDialog::Accepted && !files.isEmpty() ? files.front() : QString());
    });
    dialog->open();
}

// Works past the field: whatever is typed there stays as it is. Each way out either shows one
// dialog, which gets the focus callback, or calls it directly.
void TopBar::importFile(const QString& path) {
    const ImportTexts texts;
    const QString name = QFileInfo(path).fileName();
    const std::function<void()> focusBack = _focusBack();
    // Never waits: a named pipe would hold the window until something wrote to it.
    const HandleFileRead read = readRegularHandleFile(path);
    // A file that could not be read ends here with its message, before anything is added to the
    // queue.
    if (read.problem) {
        QString message;
        switch (*read.problem) {
            case HandleFileProblem::unreadable:
            case HandleFileProblem::closed:
                message = texts.unreadable(name, read.reason);
                break;
            case HandleFileProblem::tooLarge:
                message = texts.tooLarge(name);
                break;
            case HandleFileProblem::notText:
                message = texts.notText(name);
                break;
            case HandleFileProblem::notRegular:
                message = texts.notRegular(name);
                break;
        }
        showMessage(this, message, focusBack);
        return;
    }
    // Named as the command line names them: the first few, cut short, and a count.
    QStringList named;
    for (const SkippedEntry& entry : read.file.skipped) {
        if (std::size_t(named.size()) == kSkippedNamed) {
            break;
        }
        named << texts.skippedEntry(entryExcerpt(entry.entry), entry.line);
    }
    // Counts every entry left out, including those beyond the few that are named.
    qsizetype skipped = qsizetype(read.file.skipped.size());
    // Nothing usable and nothing skipped gets a message of its own. A file with skipped entries
    // alone goes on and ends in the dialog that names them.
    if (read.file.handles.isEmpty() && skipped == 0) {
        showMessage(this, texts.noValidHandle(name), focusBack);
        return;
    }
    // The same limit as a paste into the field: a list is added whole or not at all.
    const QString joined = read.file.handles.join(QStringLiteral(", "));
    // The separators count too: three handles of 10 characters make 34, not 30.
    if (joined.size() > maxFieldLength) {
        showMessage(this, DialogTexts().fieldTooLong(maxFieldLength), focusBack);
        return;
    }
    if (!joined.isEmpty()) {
        // The call in the loop's head runs once and does the adding; the body sees only what the
        // queue turned down, though the reader had let it through.
        for (const QString& entry : _state.queue().addHandles(joined).invalid) {
            if (std::size_t(named.size()) < kSkippedNamed) {
                named << entryExcerpt(entry);
            }
            ++skipped;
        }
    }
    if (skipped > 0) {
        // The third argument is how many are left unnamed. Were the naming limit 5, with 8 entries
        // skipped by the reader and 2 by the queue, 5 would be named and 10 - 5 = 5 counted. It
        // cannot be negative, as each named entry is also in the count.
        showSkippedEntries(this, named, skipped - named.size(), focusBack);
    } else {
        focusBack();
    }
}

}  // namespace tarnwick
