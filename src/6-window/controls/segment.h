#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace tarnwick {

class Hover;

// One segment of the header's row: a label, an optional faint count, selected or not. A click
// anywhere on it runs its action. A checkable button, so assistive technology reads its name
// ("Found 3") and whether it is selected.
class Segment : public QAbstractButton {
    Q_OBJECT
public:
    explicit Segment(QWidget* parent = nullptr);

    void set(const QString& label, std::optional<int> count, bool selected);
    void setAction(std::function<void()> action) { _action = std::move(action); }
    const QString& label() const { return _label; }
    std::optional<int> count() const { return _count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int _contentWidth() const;

    QString _label;
    std::optional<int> _count;
    std::function<void()> _action;
    Hover* _hover;
};

}  // namespace tarnwick
