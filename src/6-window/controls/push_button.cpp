/*
 * Paints a text button and fades its colours between looks. Hover, tone and enabled changes all go
 * through _restyle, which sets targetLook as the end of a fade from the colours shown at that
 * moment; the animation writes _shown, and paintEvent takes its colours from there. Mouse clicks
 * and pressing keys both end in the clicked signal, whose handler runs the stored action. The size
 * hints and paintEvent add up the same metrics, so a change to the layout has to be made in both.
 */
#include "controls/push_button.h"

#include "controls/focus_ring.h"
#include "controls/hover.h"
#include "controls/press.h"
#include "theme/text_styles.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace tarnwick {

namespace {

struct Metrics {
    int height;
    int padding;
    int glyph;
    int gap;
    qreal fontSize;
    qreal radius;
};

constexpr Metrics regular{34, 16, 14, 7, 13, 7};
constexpr Metrics small{26, 10, 12, 5, 12, 6};

// Blends each channel, alpha included, in a straight line: t = 0 gives a, t = 1 gives b, and a
// channel going from 0.2 to 0.6 is 0.3 at t = 0.25.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    QColor c;
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
              lerp(a.alphaF(), b.alphaF()));
    return c;
}

}  // namespace

PushButton::PushButton(const QString& label, ButtonTone tone, QWidget* parent)
    : QAbstractButton(parent), _tone(tone), _hover(new Hover(this, [this](bool) { _restyle(); })) {
    setText(label);
    // Disabled until setOnPressed brings an action. This call reaches changeEvent, which uses
    // _hover, so the hover has to be created before it.
    setEnabled(false);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // All three looks start settled, so the first change fades from real colours rather than from
    // unset ones.
    _shown = _to = _from = targetLook();
    _animation.setDuration(animationMs);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        _shown = {mix(_from.background, _to.background, t), mix(_from.border, _to.border, t),
                  mix(_from.label, _to.label, t)};
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action) {
            _action();
        }
    });
    _hover->setCursor(Qt::ArrowCursor);
}

void PushButton::setOnPressed(std::function<void()> action) {
    _action = std::move(action);
    // An empty function turns into false and disables the button; changeEvent then takes care of
    // the cursor and the colours.
    setEnabled(bool(_action));
}

void PushButton::setTone(ButtonTone tone) {
    if (tone != _tone) {
        _tone = tone;
        _restyle();
    }
}

void PushButton::setGlyph(std::optional<Glyph> glyph) {
    _glyph = glyph;
    updateGeometry();
    update();
}

void PushButton::setCompact(bool compact) {
    _compact = compact;
    updateGeometry();
    update();
}

void PushButton::setExpand(bool expand) {
    _expand = expand;
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

bool PushButton::hovering() const {
    return _hover->hovering();
}

ButtonLook PushButton::targetLook() const {
    return buttonLook(_tone, isEnabled(), hovering());
}

QFont PushButton::_font() const {
    return sans(_compact ? small.fontSize : regular.fontSize, {}, QFont::Bold).font;
}

QSize PushButton::sizeHint() const {
    const Metrics& m = _compact ? small : regular;
    // A regular button with a glyph and a 50 px caption asks for 2 * 16 + 50 + 14 + 7 = 103 px.
    int width = 2 * m.padding + QFontMetrics(_font()).horizontalAdvance(text());
    if (_glyph) {
        width += m.glyph + (text().isEmpty() ? 0 : m.gap);
    }
    return {width, m.height};
}

QSize PushButton::minimumSizeHint() const {
    const Metrics& m = _compact ? small : regular;
    // Leaves the caption out, so a layout may squeeze the button until the text is cut away; a
    // regular one with a glyph stops at 46 px.
    return {2 * m.padding + (_glyph ? m.glyph : 0), m.height};
}

void PushButton::changeEvent(QEvent* event) {
    // Also arrives when a parent is enabled or disabled, since isEnabled counts the parents too.
    if (event->type() == QEvent::EnabledChange) {
        _hover->setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        _restyle();
    }
    QAbstractButton::changeEvent(event);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    if (!takeButtonKey(*event, [this] { click(); })) {
        QAbstractButton::keyPressEvent(event);
    }
}

void PushButton::_restyle() {
    const ButtonLook target = targetLook();
    // Starting from the colours on screen keeps a fade that is reversed halfway from jumping.
    _from = _shown;
    _to = target;
    // A running animation ignores start, and would go on overwriting _shown in the hidden case
    // below.
    _animation.stop();
    if (!isVisible()) {
        _shown = target;
        update();
        return;
    }
    _animation.start();
}

void PushButton::paintEvent(QPaintEvent*) {
    const Metrics& m = _compact ? small : regular;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_shown.border, 1));
    p.setBrush(_shown.background);
    p.drawRoundedRect(box, m.radius, m.radius);

    const QFont font = _font();
    const QFontMetrics fm(font);
    const int glyphSpace = _glyph ? m.glyph + (text().isEmpty() ? 0 : m.gap) : 0;
    const int room = std::max(0, width() - 2 * m.padding - glyphSpace);
    // elidedText cuts a caption that fits to the pixel; cut only what does not fit.
    const QString shown =
        fm.horizontalAdvance(text()) <= room ? text() : fm.elidedText(text(), Qt::ElideRight, room);
    const int contentWidth = glyphSpace + fm.horizontalAdvance(shown);
    // Glyph and caption are centred as one group: at width 120 with a glyph, room is 67; a 50 px
    // caption makes the content 71 wide, so x is 24.5 and the caption starts at 45.5.
    qreal x = (width() - contentWidth) / 2.0;
    if (_glyph) {
        paintGlyph(p, *_glyph, QRectF(x, (height() - m.glyph) / 2.0, m.glyph, m.glyph),
                   _shown.label);
        x += glyphSpace;
    }
    p.setFont(font);
    p.setPen(_shown.label);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (hasFocus()) {
        // On the accent fill the ring goes inside, in the fill's label colour, to stay visible.
        if (_tone == ButtonTone::primary) {
            // The radius shrinks with the inset, so the ring's corners stay parallel to the box's.
            paintFocusRing(p, box.adjusted(2, 2, -2, -2), m.radius - 2, _shown.label);
        } else {
            paintFocusRing(p, box, m.radius);
        }
    }
}

}  // namespace tarnwick
