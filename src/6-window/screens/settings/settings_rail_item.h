#pragma once

#include "controls/glyphs.h"

#include <QWidget>

#include <functional>

namespace tarnwick {

class Hover;

// One page of the settings dialog in its page rail: a glyph and a caption. The page shown has
// an accent bar on the left edge, a raised background, an accent glyph and a bright caption;
// the others a faint glyph, a muted caption and a light background under the pointer.
class SettingsRailItem : public QWidget {
    Q_OBJECT
public:
    SettingsRailItem(Glyph glyph, std::function<void()> action, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return _caption; }
    void setSelected(bool selected);
    bool selected() const { return _selected; }
    void press();

    QSize sizeHint() const override { return {160, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph _glyph;
    std::function<void()> _action;
    QString _caption;
    bool _selected = false;
    Hover* _hover;
};

}  // namespace tarnwick
