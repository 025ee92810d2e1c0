#pragma once

#include <QComboBox>

namespace tarnwick {

class AppState;
class Hover;

// The category choice: "All categories", a divider, then the catalogue's categories in its
// order. A combo box, so its open list is on the accessibility tree and works with the arrow
// keys and Return; it opens below the button.
class CategoryMenu : public QComboBox {
    Q_OBJECT
public:
    explicit CategoryMenu(AppState& state, QWidget* parent = nullptr);
    void refresh();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _chosen(int index);

    AppState& _state;
    Hover* _hover;
};

}  // namespace tarnwick
