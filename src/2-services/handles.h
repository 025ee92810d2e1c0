#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// A typed list of handles, split and validated.
struct HandleParse {
    QStringList valid;     // accepted, as typed (case kept), without the leading "@"
    QStringList invalid;   // trimmed, without one leading "@"; repeats are listed again
    QStringList repeated;  // same lower-case form as an existing or an earlier accepted handle
};

// Splits at tabs, commas, semicolons and line breaks (a space is not a separator). Handles
// compare without regard to case.
HandleParse parseHandles(const QString& text, const QStringList& existing = {});

// Whether the text is, exactly as it is, one handle that parseHandles accepts (no "@", no
// blanks around it).
bool isHandle(const QString& text);

}  // namespace tarnwick
