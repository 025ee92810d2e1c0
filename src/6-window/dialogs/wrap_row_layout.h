#pragma once

#include <QLayout>
#include <QList>

namespace tarnwick {

// Widgets in a row aligned to the right edge, wrapping to further rows when they do not fit;
// every row keeps the items' order and is aligned right.
class WrapRowLayout : public QLayout {
    Q_OBJECT
public:
    explicit WrapRowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int _arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _gap;
};

}  // namespace tarnwick
