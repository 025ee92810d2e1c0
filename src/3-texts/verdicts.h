#pragma once

#include "palette_role.h"
#include "scan_result.h"

#include <QString>
#include <QtGlobal>

namespace tarnwick {

QString verdictLabel(Verdict verdict);
QString verdictNote(Verdict verdict);
QString ruleLabel(DetectionRule rule);
// The fixed labels of the HTML report and the command line's text rows ("Manual check").
QString reportVerdictLabel(Verdict verdict);
// The verdict's colour in the window (the HTML report has its own style sheet).
PaletteRole verdictColor(Verdict verdict);

}  // namespace tarnwick
