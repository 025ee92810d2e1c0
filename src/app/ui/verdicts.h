#pragma once

#include "engine/scan_result.h"
#include "l10n/app_localizations.h"

#include <QRgb>
#include <QString>

namespace tarnwick {

QString verdictLabel(const L& l, Verdict verdict);
QString verdictNote(const L& l, Verdict verdict);
QString ruleLabel(const L& l, DetectionRule rule);
// The fixed labels of the HTML report and the command line's text rows ("Manual check").
QString reportVerdictLabel(const L& l, Verdict verdict);
// ARGB.
QRgb verdictColor(Verdict verdict);

}  // namespace tarnwick
