#pragma once

#include <QString>

namespace tarnwick {

// The base of each screen's texts: both languages of a text side by side, chosen by the
// interface language, so a translator reads one line per text.
class TextSet {
public:
    explicit TextSet(bool zh) : _zh(zh) {}
    bool zh() const { return _zh; }

protected:
    QString pick(const char* en, const char* zh) const { return QString::fromUtf8(_zh ? zh : en); }

private:
    bool _zh;
};

}  // namespace tarnwick
