#pragma once

#include <QWidget>

class QLabel;

namespace tarnwick {

class AppState;
class OrrelMark;
class ThinProgress;

// What the results table shows in place of rows. Each is built once; refresh() takes the texts
// (and, while scanning, the progress) from the state.

// An empty batch: the mark, a heading and what to do.
class IntroPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit IntroPlaceholder(AppState& state, QWidget* parent = nullptr);
    void refresh();

private:
    AppState& _state;
    QLabel* _heading;
    QLabel* _body;
};

// The queue runs and the view has no row yet: the running handle and its progress.
class ScanningPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit ScanningPlaceholder(AppState& state, QWidget* parent = nullptr);
    void refresh();

private:
    AppState& _state;
    QLabel* _handle;
    ThinProgress* _progress;
    QLabel* _count;
};

// Nothing passes the filters.
class NoMatchesPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit NoMatchesPlaceholder(AppState& state, QWidget* parent = nullptr);
    void refresh();

private:
    AppState& _state;
    QLabel* _text;
};

}  // namespace tarnwick
