#pragma once

#include <QWidget>

#include <functional>

namespace tarnwick {

class Hover;
class RadioDot;

// One choice among several in the settings dialog: a radio dot and the caption, bright when
// chosen and muted otherwise, a light background under the pointer. A click runs the action,
// also on the chosen row.
class ChoiceRow : public QWidget {
    Q_OBJECT
public:
    ChoiceRow(std::function<void()> action, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return _caption; }
    void setChosen(bool chosen);
    bool chosen() const { return _chosen; }
    void press();

    QSize sizeHint() const override { return {240, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _action;
    QString _caption;
    bool _chosen = false;
    RadioDot* _dot;
    Hover* _hover;
};

}  // namespace tarnwick
