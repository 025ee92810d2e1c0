#pragma once

#include "scan_result.h"

#include <QString>
#include <QtGlobal>

namespace tarnwick {

QString verdictLabel(Verdict verdict);
QString verdictNote(Verdict verdict);
QString ruleLabel(DetectionRule rule);
// The fixed labels of the HTML report and the command line's text rows ("Manual check").
QString reportVerdictLabel(Verdict verdict);
// ARGB, the layout of QRgb (the texts layer links no Qt Gui).
quint32 verdictColor(Verdict verdict);

}  // namespace tarnwick
