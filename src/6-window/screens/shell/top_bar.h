#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMimeData;

namespace tarnwick {

class AppState;
class IconButton;

// The field's box: raised, with a border that turns dim accent while the field has the focus.
class HandleBox : public QWidget {
    Q_OBJECT
public:
    explicit HandleBox(QWidget* parent = nullptr);
    void setFocused(bool focused);
    bool focused() const { return _focused; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _focused = false;
};

// The band at the top: the mark and wordmark, the handle field that adds handles to the batch,
// the catalogue's counts and the settings button.
class TopBar : public QWidget {
    Q_OBJECT
public:
    // The longest text the handle field holds: thousands of the longest handles, tens of
    // thousands of usual ones. A paste or drop past it leaves the field as it was, and the
    // window says why: a list is added whole or not at all.
    static constexpr int maxFieldLength = 500'000;

    TopBar(AppState& state, QWidget* parent = nullptr);

    void refresh();
    void focusField();
    // Adds the field's handles to the batch (Return and the add button).
    void submit();

    // Opens the settings; the shell decides how.
    void setOnSettings(std::function<void()> open);

    // Adds the handles of a text file to the batch as a paste of them would, and says what
    // could not be used (the import button, the field's menu and a file dropped on the field).
    void importFile(const QString& path);
    // Asks for a file to import; the platform's open dialog unless a test gives its own.
    using FileChooser = std::function<void(QWidget* parent, std::function<void(QString)> chosen)>;
    void setFileChooser(FileChooser chooser) { _chooseFile = std::move(chooser); }
    void chooseImport();
    IconButton* importButton() const { return _import; }
    QLineEdit* field() const { return _field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fieldChanged();
    void _refuseTooLong();
    void _showFieldMenu(const QPoint& at);
    // The local file a drag carries, if it carries exactly one.
    static QString _draggedFile(const QMimeData* data);
    // Gives the keyboard focus back to the field after a dialog, if the bar is still shown.
    std::function<void()> _focusBack();

    AppState& _state;
    QLabel* _wordmark;
    QLabel* _tagline;
    HandleBox* _box;
    QLabel* _at;
    QLineEdit* _field;
    IconButton* _add;
    IconButton* _import;
    FileChooser _chooseFile;
    QLabel* _counts;
    IconButton* _settings;
    std::function<void()> _openSettings;
    // The field's last text within the limit, and its cursor.
    QString _kept;
    int _keptCursor = 0;
};

}  // namespace tarnwick
