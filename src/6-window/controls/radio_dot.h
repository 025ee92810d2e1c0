#pragma once

#include <QWidget>

namespace tarnwick {

// The selection mark of a choice among several: a ring, accent with an accent dot inside when
// selected, in the line colour otherwise. The choice around it carries the accessible state.
class RadioDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 14;

    explicit RadioDot(bool selected = false, QWidget* parent = nullptr);
    bool selected() const { return _selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected;
};

}  // namespace tarnwick
