#pragma once

#include <QCoreApplication>

#include <QString>

namespace tarnwick {

// The results table: the line's open button and the names assistive technology reads. The
// column titles are in the table of columns (screens/results/results_columns.cpp), under this context.
class TableTexts {
    Q_DECLARE_TR_FUNCTIONS(TableTexts)

public:
    QString openProfile() const;
    QString handle(const QString& handle) const;  // "@ravelin"
    // What assistive technology calls the table itself.
    QString tableName() const;
};

}  // namespace tarnwick
