#pragma once

#include <QWidget>

class QLineEdit;

namespace tarnwick {

class AppState;

// The site filter: a search glyph and a field; every change of the text sets the site query.
class SiteSearch : public QWidget {
    Q_OBJECT
public:
    explicit SiteSearch(AppState& state, QWidget* parent = nullptr);
    void refresh();
    QLineEdit* field() const { return _field; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& _state;
    QLineEdit* _field;
};

}  // namespace tarnwick
