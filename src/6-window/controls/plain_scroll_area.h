#pragma once

class QScrollArea;
class QWidget;

namespace tarnwick {

// A vertically scrolling area holding content on its parent's own surface: no frame, no
// horizontal scroll bar, no background of its own, and no keyboard stop of its own (the
// controls inside take the keyboard; the area has nothing to announce).
QScrollArea* plainScrollArea(QWidget* content, QWidget* parent);

}  // namespace tarnwick
