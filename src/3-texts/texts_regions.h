#pragma once

#include <QString>

namespace tarnwick {

// A region's name in the interface language ("China" for cn); a code the table does not know
// is named as Qt names the territory, else shown upper-cased.
QString regionName(const QString& code);

}  // namespace tarnwick
