#pragma once

#include "controls/button_tone.h"
#include "controls/glyphs.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace tarnwick {

class Hover;

// The text button: a rounded box in one of four tones with an optional glyph and a bold
// one-line caption (cut with an ellipsis when it does not fit).
//
//     auto* scan = new PushButton(RailTexts().scanBatch(), ButtonTone::primary, this);
//     scan->setGlyph(Glyph::radar);
//     scan->setExpand(true);
//     scan->setOnPressed([&state] { state.scanQueue(); });   // enabled
//     scan->setOnPressed({});                                 // disabled
//
// The button is enabled exactly while it has an action; a disabled button ignores clicks,
// shows the arrow cursor and draws the disabled look. Change the caption with setText (a
// language change). Colour changes (hover, enabled) animate over 90 ms. Assistive technology
// sees a push button named by the caption, with a Press action.
class PushButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int animationMs = 90;

    explicit PushButton(const QString& label = {}, ButtonTone tone = ButtonTone::primary,
                        QWidget* parent = nullptr);

    // The caption; the same as setText.
    void setLabel(const QString& label) { setText(label); }
    QString label() const { return text(); }

    void setOnPressed(std::function<void()> action);
    bool hasAction() const { return bool(_action); }

    ButtonTone tone() const { return _tone; }
    void setTone(ButtonTone tone);
    std::optional<Glyph> glyph() const { return _glyph; }
    void setGlyph(std::optional<Glyph> glyph);
    bool compact() const { return _compact; }
    void setCompact(bool compact);
    // Takes the whole width the parent offers, content centred; otherwise as wide as its
    // content.
    bool expand() const { return _expand; }
    void setExpand(bool expand);

    bool hovering() const;
    // The colours painted now (mid-animation they are between two looks).
    ButtonLook shownLook() const { return _shown; }
    // The colours the button settles on in its present state.
    ButtonLook targetLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _restyle();
    QFont _font() const;

    std::function<void()> _action;
    ButtonTone _tone;
    std::optional<Glyph> _glyph;
    bool _compact = false;
    bool _expand = false;
    Hover* _hover;
    ButtonLook _from;
    ButtonLook _shown;
    ButtonLook _to;
    QVariantAnimation _animation;
};

}  // namespace tarnwick
