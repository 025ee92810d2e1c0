#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tarnwick {

// A caption, an optional count, and a selected look (accent border, accent caption); an
// unselected chip is faint and brightens under the pointer. The rail's tab buttons and scope
// choices. Without an action it ignores clicks and shows the arrow.
class ChoiceChip : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit ChoiceChip(Qt::Alignment alignment, QWidget* parent = nullptr);

    void setCaption(const QString& caption, const QString& count = {});
    void setSelected(bool selected);
    // None makes the chip inactive (disabled: no clicks, no hover, the arrow).
    void setAction(Action action);

    const QString& caption() const { return _caption; }
    const QString& count() const { return _count; }
    bool selected() const { return _selected; }
    bool active() const { return bool(_action); }
    // Runs the action, as a click does.
    void press();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Qt::Alignment _alignment;
    QString _caption;
    QString _count;
    bool _selected = false;
    bool _hovered = false;
    Action _action;
};

// The rail's tab buttons ("BATCH 3") and scope choices ("Core · 120"): the same look, told
// apart for assistive technology (a page tab, a radio choice).
class RailTabButton : public ChoiceChip {
    Q_OBJECT
public:
    explicit RailTabButton(QWidget* parent = nullptr) : ChoiceChip(Qt::AlignLeft, parent) {}
};

class ScopeChoice : public ChoiceChip {
    Q_OBJECT
public:
    explicit ScopeChoice(QWidget* parent = nullptr) : ChoiceChip(Qt::AlignHCenter, parent) {}
};

}  // namespace tarnwick
