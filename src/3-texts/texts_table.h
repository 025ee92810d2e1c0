#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The results table: column titles (shown in upper case), the line's open button and the names
// assistive technology reads.
class TableTexts {
    Q_DECLARE_TR_FUNCTIONS(TableTexts)

public:
    QString columnHandle() const;
    QString columnStatus() const;
    QString columnSite() const;
    QString columnCategory() const;
    QString columnProfile() const;
    QString openProfile() const;
    QString handle(const QString& handle) const;  // "@ravelin"
    // What assistive technology calls the table itself.
    QString tableName() const;
};

}  // namespace tarnwick
