/*
 * Builds a scroll area that lets the parent's surface show through and keeps its content as wide
 * as the viewport.
 */
#include "controls/plain_scroll_area.h"

#include <QScrollArea>

namespace tarnwick {

QScrollArea* plainScrollArea(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The area now owns content and deletes it with itself.
    scroll->setWidget(content);
    // setWidget turns the content's background on.
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace tarnwick
