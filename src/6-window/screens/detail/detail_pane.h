#pragma once

#include "dialogs/open_externally.h"
#include "scan_result.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QBoxLayout;
class QLabel;
class QStackedLayout;

namespace tarnwick {

class AppState;
class SectionLabel;
class StatusDot;
class TransientLine;
class PushButton;
class ExplainBox;
class DetailLine;
class SelectableText;

// A duration for people: whole milliseconds below one second ("999 ms"), otherwise seconds
// with one decimal, rounded ("12.3 s").
QString _elapsed(std::chrono::microseconds duration);
// When a result was checked, in local time, as the interface language writes a date with an
// abbreviated month and a 24-hour time with seconds.
QString _checkTime(TimePoint checkedAt);

// The right column of the main window: everything known about the selected result (verdict,
// site, handle, the request's status and duration, when it was checked, the rule that decided,
// the profile address and a plain explanation), with Open profile and Copy; an invitation to
// select a row while nothing is selected. It shows the selected result also while a filter
// hides it in the table.
class DetailPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int paneWidth = 320;
    // In narrower windows the pane gives up width, so that the results keep room for their
    // columns: from paneWidth in a window of roomyWindow or more, evenly down to narrowPaneWidth
    // in one of narrowWindow (the window's minimum width).
    static constexpr int narrowPaneWidth = 240;
    static constexpr int roomyWindow = 1200;
    static constexpr int narrowWindow = 1024;
    static int widthIn(int windowWidth);
    // The narrowest the pane can be with Open profile and Copy still whole side by side, in the
    // language shown. Narrower, it stacks them, one above the other.
    int leastWidth() const;
    // The narrowest with the two stacked; never narrower than narrowestWidth either.
    int leastStackedWidth() const;
    static constexpr int narrowestWidth = 200;
    // How long "Copied to the clipboard." shows, from the last press.
    static constexpr int copiedMs = 2000;

    explicit DetailPane(AppState& state, QWidget* parent = nullptr);

    void refresh();

    bool showsDetails() const;
    // Tests open addresses through their own opener.
    void setOpener(UrlOpener opener) { _opener = std::move(opener); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _buildEmpty();
    QWidget* _buildDetails();
    // Side by side where they fit, otherwise one above the other.
    void _placeButtons();
    void _show(const ScanResult& result);
    QString _address(const ScanResult& result) const;
    // What the pane says of the site's failed self-check; empty when there is nothing to say.
    QString _siteCheckText(const ScanResult& result) const;
    void _open();
    void _copy();
    TransientLine* _messageLine();

    AppState& _state;
    QStackedLayout* _stack = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _details = nullptr;
    QLabel* _emptyTitle = nullptr;
    QLabel* _emptyHint = nullptr;

    StatusDot* _dot = nullptr;
    QLabel* _verdict = nullptr;
    QLabel* _category = nullptr;
    QLabel* _site = nullptr;
    QLabel* _handle = nullptr;
    PushButton* _openButton = nullptr;
    PushButton* _copyButton = nullptr;
    QBoxLayout* _buttons = nullptr;
    SectionLabel* _section = nullptr;
    DetailLine* _added = nullptr;
    DetailLine* _status = nullptr;
    DetailLine* _time = nullptr;
    DetailLine* _checked = nullptr;
    DetailLine* _handleLine = nullptr;
    SectionLabel* _detection = nullptr;
    QLabel* _rule = nullptr;
    // Said when the site's rule failed its latest self-check.
    QLabel* _siteCheckNote = nullptr;
    SectionLabel* _profile = nullptr;
    SelectableText* _url = nullptr;
    SelectableText* _failure = nullptr;
    ExplainBox* _explain = nullptr;

    UrlOpener _opener = desktopOpener;
    QPointer<TransientLine> _line;
    QTimer _copied;
};

}  // namespace tarnwick
