#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tarnwick {

class AppState;
class PushButton;

// The acceptable-use terms, shown over the whole window until the user accepts them once.
// "I understand" stores the consent (the shell then switches at once); Quit ends the program.
// The keyboard starts on "I understand", so that a stray Return never quits.
class ConsentGate : public QWidget {
    Q_OBJECT
public:
    explicit ConsentGate(AppState& state, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& _state;
    QLabel* _title;
    QLabel* _paragraph;
    QList<QLabel*> _numbers;
    QList<QLabel*> _points;
    PushButton* _quit;
    PushButton* _understand;
    QLabel* _version;
};

}  // namespace tarnwick
