#pragma once

#include "text_set.h"

#include <QString>

namespace tarnwick {

// The results table: column titles (shown in upper case), the line's open button and the names
// assistive technology reads.
class TableTexts : public TextSet {
public:
    using TextSet::TextSet;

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
