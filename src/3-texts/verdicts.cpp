/*
 * Maps verdicts and detection rules to translated texts, and verdicts to palette colours. Two
 * constant tables hold the English texts, one row per enum value, and the public functions index
 * them by that value and translate on the way out. The static_asserts check order and completeness
 * while compiling, so the lookups need no test at run time. A new enum value therefore needs its
 * row at the same position in the table.
 */
#include "verdicts.h"

#include "enum_table.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace tarnwick {

namespace {

// The English texts; their translations are under the context "Verdicts".
using Text = const char*;

// Translates at the moment of the call, not when the tables are built, so the tables can be
// constants and still follow a change of translation. The context has to match the one in the
// QT_TRANSLATE_NOOP marks, otherwise the English text comes back.
QString translated(Text text) {
    return QCoreApplication::translate("Verdicts", text);
}

struct VerdictRow {
    Verdict verdict;
    Text label;
    Text note;
    // Differs from the label only for Verdict::manual, "Manual check" against "Manual". Where both
    // texts are equal they share context and source text, hence also one translation: the two
    // cannot be translated differently without a change to the English.
    Text reportLabel;
    PaletteRole color;
};

// One row per verdict, in declaration order.
constexpr std::array<VerdictRow, allVerdicts.size()> verdictRows = {{
    {Verdict::found, QT_TRANSLATE_NOOP("Verdicts", "Found"),
     QT_TRANSLATE_NOOP("Verdicts", "A public profile with this handle exists."),
     QT_TRANSLATE_NOOP("Verdicts", "Found"), PaletteRole::accent},
    {Verdict::notFound, QT_TRANSLATE_NOOP("Verdicts", "Not found"),
     QT_TRANSLATE_NOOP("Verdicts", "No public profile with this handle was found."),
     QT_TRANSLATE_NOOP("Verdicts", "Not found"), PaletteRole::muted},
    {Verdict::blocked, QT_TRANSLATE_NOOP("Verdicts", "Blocked"),
     QT_TRANSLATE_NOOP("Verdicts",
                       "The site refused the automated check. The handle may still exist."),
     QT_TRANSLATE_NOOP("Verdicts", "Blocked"), PaletteRole::amber},
    {Verdict::unclear, QT_TRANSLATE_NOOP("Verdicts", "Unclear"),
     QT_TRANSLATE_NOOP("Verdicts", "The response did not say whether the profile exists."),
     QT_TRANSLATE_NOOP("Verdicts", "Unclear"), PaletteRole::blue},
    {Verdict::skipped, QT_TRANSLATE_NOOP("Verdicts", "Skipped"),
     QT_TRANSLATE_NOOP("Verdicts", "This handle cannot exist on this site."),
     QT_TRANSLATE_NOOP("Verdicts", "Skipped"), PaletteRole::faint},
    {Verdict::failed, QT_TRANSLATE_NOOP("Verdicts", "No answer"),
     QT_TRANSLATE_NOOP("Verdicts", "The check could not reach the site."),
     QT_TRANSLATE_NOOP("Verdicts", "No answer"), PaletteRole::red},
    {Verdict::manual, QT_TRANSLATE_NOOP("Verdicts", "Manual"),
     QT_TRANSLATE_NOOP(
         "Verdicts",
         "This platform cannot be checked automatically. Open the profile and look for the handle "
         "yourself."),
     QT_TRANSLATE_NOOP("Verdicts", "Manual check"), PaletteRole::lavender},
}};

// A rule has no colour of its own; verdictColor goes by the verdict alone.
struct RuleRow {
    DetectionRule rule;
    Text label;
};

// One row per rule, in declaration order.
constexpr std::array<RuleRow, detectionRuleCount> ruleRows = {{
    {DetectionRule::claimedStatus,
     QT_TRANSLATE_NOOP("Verdicts", "The site answered with a live profile.")},
    {DetectionRule::missingStatus,
     QT_TRANSLATE_NOOP("Verdicts", "The site returned a missing-page status.")},
    {DetectionRule::missingCode,
     QT_TRANSLATE_NOOP("Verdicts", "The site returned its configured \"no such user\" status.")},
    {DetectionRule::missingMessage,
     QT_TRANSLATE_NOOP("Verdicts", "The page contained the site's \"no such user\" message.")},
    {DetectionRule::claimedRedirect,
     QT_TRANSLATE_NOOP("Verdicts", "The site redirected to a profile instead of its error page.")},
    {DetectionRule::missingRedirect,
     QT_TRANSLATE_NOOP("Verdicts", "The site redirected to its error page.")},
    {DetectionRule::browserCheck,
     QT_TRANSLATE_NOOP("Verdicts", "The site refused the check or served a browser challenge.")},
    {DetectionRule::serverError,
     QT_TRANSLATE_NOOP("Verdicts", "The site returned a server error.")},
    {DetectionRule::networkProblem,
     QT_TRANSLATE_NOOP("Verdicts", "The request could not reach the site.")},
    {DetectionRule::timeout, QT_TRANSLATE_NOOP("Verdicts", "The site did not answer in time.")},
    {DetectionRule::invalidUsername,
     QT_TRANSLATE_NOOP("Verdicts", "The handle does not match this site's username rule.")},
    {DetectionRule::unexpected,
     QT_TRANSLATE_NOOP("Verdicts", "The response did not identify the profile either way.")},
    {DetectionRule::manualCheck,
     QT_TRANSLATE_NOOP("Verdicts",
                       "No automated request was sent; this row links to the profile page.")},
    {DetectionRule::unreliableSite,
     QT_TRANSLATE_NOOP(
         "Verdicts",
         "This site's rule failed its latest self-check, so its answer cannot be trusted.")},
    {DetectionRule::noProfileMark,
     QT_TRANSLATE_NOOP("Verdicts",
                       "The page showed neither a profile nor the site's not-found text.")},
    {DetectionRule::rateLimited,
     QT_TRANSLATE_NOOP("Verdicts",
                       "The site asked to slow down. Try again later or from another address.")},
}};

// A field left out of a row's braces becomes a null pointer, which is what this catches. An empty
// string counts as filled.
constexpr bool filled(Text text) {
    return text != nullptr;
}

// Every row has its texts and a colour that shows on the window's background.
constexpr bool filled(const decltype(verdictRows)& rows) {
    // Runs at compile time inside the static_assert, so a row with a gap stops the build instead
    // of handing a null pointer to the translation. Of the colours only the background role is
    // refused; how well the others stand out is not checked.
    for (const VerdictRow& row : rows) {
        if (!filled(row.label) || !filled(row.note) || !filled(row.reportLabel) ||
            row.color == PaletteRole::background) {
            return false;
        }
    }
    return true;
}

// The overloads are told apart by the array's type, so each table gets the check that fits its
// fields.
constexpr bool filled(const decltype(ruleRows)& rows) {
    for (const RuleRow& row : rows) {
        if (!filled(row.label)) {
            return false;
        }
    }
    return true;
}

// Both conditions are needed: the first ties each position to its enum value, the second looks
// inside the rows. A table in the right order can still lack a note.
static_assert(rowsFollowEnum(verdictRows, &VerdictRow::verdict) && filled(verdictRows),
              "every verdict needs its row, in declaration order");
// The array's length comes from detectionRuleCount, so a rule added there without a row leaves a
// zero-filled row at the end, with a null label.
static_assert(rowsFollowEnum(ruleRows, &RuleRow::rule) && filled(ruleRows),
              "every detection rule needs its row, in declaration order");

// Gives a reference into the constant table, which lives as long as the program, so callers may
// keep it. The index is not checked: the verdict must be a declared value, not a number cast from
// stored data without a test.
const VerdictRow& row(Verdict verdict) {
    return verdictRows[std::size_t(verdict)];
}

}  // namespace

QString verdictLabel(Verdict verdict) {
    return translated(row(verdict).label);
}

QString verdictNote(Verdict verdict) {
    return translated(row(verdict).note);
}

// Indexes the rule table directly, under the same condition as row: only declared rules may be
// passed.
QString ruleLabel(DetectionRule rule) {
    return translated(ruleRows[std::size_t(rule)].label);
}

QString reportVerdictLabel(Verdict verdict) {
    return translated(row(verdict).reportLabel);
}

PaletteRole verdictColor(Verdict verdict) {
    return row(verdict).color;
}

}  // namespace tarnwick
