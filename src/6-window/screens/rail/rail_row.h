#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace tarnwick {

class Hover;

// What the rail's rows share: a fixed height, the pointer's hover, "@handle" over one status
// line (each cut with an ellipsis) with a hairline below, and one action for a click elsewhere
// on the row, Space or Return (through Press). Named "@handle" for assistive technology.
class RailRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 50;

    bool hovering() const;
    QSize sizeHint() const override { return {240, height}; }

protected:
    RailRow(const QString& handle, QWidget* parent);

    // What a click on the row, Space or Return does.
    virtual void activate() = 0;
    // The pointer entered or left; the row is repainted after it.
    virtual void hoverChanged() {}

    // The background (raised with an accent bar when selected, lighter under the pointer), the
    // hairline, and the two lines from x = left, textWidth wide.
    void paintRow(QPainter& painter, bool selected, int left, int textWidth, const QString& line);

private:
    Hover* _hover;
};

}  // namespace tarnwick
