#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The acceptable-use gate shown before the main window.
class ConsentTexts {
    Q_DECLARE_TR_FUNCTIONS(ConsentTexts)

public:
    QString title() const;
    QString paragraph() const;
    // The numbered points, 1 to 4; anything else is empty.
    QString point(int position) const;
    QString pointNumber(int position) const;  // "01"
    static constexpr int pointCount = 4;
    QString quit() const;
    QString understand() const;
    QString version() const;
};

}  // namespace tarnwick
