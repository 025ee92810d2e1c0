#pragma once

#include "app_localizations.h"
#include "scan_result.h"

#include <QString>
#include <QtGlobal>

namespace tarnwick {

QString verdictLabel(const L& l, Verdict verdict);
QString verdictNote(const L& l, Verdict verdict);
QString ruleLabel(const L& l, DetectionRule rule);
// The fixed labels of the HTML report and the command line's text rows ("Manual check").
QString reportVerdictLabel(const L& l, Verdict verdict);
// ARGB, the layout of QRgb (the texts layer links no Qt Gui).
quint32 verdictColor(Verdict verdict);

}  // namespace tarnwick
