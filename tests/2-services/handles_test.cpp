/*
 * Checks how parseHandles splits typed text into valid, invalid and repeated handles. A table of
 * cases feeds one loop that compares the three result lists in full, so order and duplicates count
 * as well as content. A second test puts characters outside the unreserved URI set into handles
 * and expects those pieces to be invalid.
 */
#include "handles.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct HandleCase {
    const char* name;
    QString text;
    QStringList existing;
    QStringList valid;
    QStringList invalid;
    // Pieces that match an existing handle or an earlier valid one without regard to case. They
    // appear as typed, less one leading @: existing "Bob" with input "bob" gives "bob" here.
    QStringList repeated;
};

TEST(ParseHandles, Table) {
    // One a and 63 b make 64 characters, the longest accepted; the table appends a c to get 65,
    // which is invalid.
    const QString a64 = "a" + QString(63, 'b');
    const std::vector<HandleCase> cases = {
        {"every separator",
         "alice,@bob;carol\n\tdave",
         {},
         {"alice", "bob", "carol", "dave"},
         {},
         {}},
        {"runs of separators and CR LF", ",,alice\r\n\r\n;;bob\t\t", {}, {"alice", "bob"}, {}, {}},
        {"a space does not separate", "alice bob", {}, {}, {"alice bob"}, {}},
        {"case-insensitive repeats keep their own form",
         "alice,ALICE,@Alice",
         {},
         {"alice"},
         {},
         {"ALICE", "Alice"}},
        {"repeat of an existing handle", "bob", {"Bob"}, {}, {}, {"bob"}},
        {"existing and new together", "bob,carol", {"BOB"}, {"carol"}, {}, {"bob"}},
        {"lone @", "@", {}, {}, {}, {}},
        {"only separators", ",;\t\r\n", {}, {}, {}, {}},
        {"only white space", "   \u00a0\u2003\ufeff ", {}, {}, {}, {}},
        {"white space around a piece is trimmed", " \u3000@alice\ufeff ", {}, {"alice"}, {}, {}},
        {"one @ is removed", "@@alice", {}, {}, {"@alice"}, {}},
        {"leading dash or dot", "-alice,.alice,_alice", {}, {}, {"-alice", ".alice", "_alice"}, {}},
        {"marks after the first character", "a.b-c_d,9lives", {}, {"a.b-c_d", "9lives"}, {}, {}},
        {"64 is the longest", a64 + "," + a64 + "c", {}, {a64}, {a64 + "c"}, {}},
        {"outside ASCII",
         QString::fromUtf8("jos\u00e9"),
         {},
         {},
         {QString::fromUtf8("jos\u00e9")},
         {}},
        {"invalid pieces are listed each time, never as repeated",
         "a b,a b",
         {},
         {},
         {"a b", "a b"},
         {}},
        {"input order kept in every list",
         "zed,x y,Zed,amy,u v,AMY",
         {},
         {"zed", "amy"},
         {"x y", "u v"},
         {"Zed", "AMY"}},
        {"case kept in valid", "AliceInChains", {}, {"AliceInChains"}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto got = parseHandles(c.text, c.existing);
        // The case name is printed on a mismatch, and EXPECT lets the remaining cases run.
        EXPECT_EQ(got.valid, c.valid) << c.name;
        EXPECT_EQ(got.invalid, c.invalid) << c.name;
        EXPECT_EQ(got.repeated, c.repeated) << c.name;
    }
}

TEST(ParseHandles, AcceptedHandlesNeedNoEscapingInAnAddress) {
    // Whatever is typed, a valid handle is made only of unreserved URI characters.
    const QString noisy = QString::fromUtf8("a/b,a?b,a#b,a%20b,a+b,\u00e9,ok.name,a\u0001b,a:b");
    const auto got = parseHandles(noisy);
    EXPECT_EQ(got.valid, QStringList{"ok.name"});
    // The commas give nine pieces; ok.name is valid, which leaves eight invalid ones.
    EXPECT_EQ(got.invalid.size(), 8);
}

}  // namespace
}  // namespace tarnwick
