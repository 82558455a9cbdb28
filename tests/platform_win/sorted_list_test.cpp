// Sorted list boxes filled in bulk: the order, the indices AddString answers, the selection
// and LB_ERRSPACE are those of a list that sorts each entry in as it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "play_world.h"

namespace {

// The list as it was kept before: each entry sorted in behind its equals at once.
struct OneByOne {
    std::vector<std::string> items;
    // Runs parallel to items, so both must grow at the same index.
    std::vector<bool> selected;
    // The index of the entry with the caret, or -1 for none.
    int caret = -1;
    int Add(const std::string& text) {
        // Finds the first entry that sorts after the text, so equals keep their order of arrival:
        // adding "b" to "B", "m" answers 1, behind "B".
        auto it = std::upper_bound(items.begin(), items.end(), text,
                                   [](const std::string& t, const std::string& item) {
                                       return win::ListCompare(t, item) < 0;
                                   });
        int at = int(it - items.begin());
        items.insert(it, text);
        selected.insert(selected.begin() + at, false);
        // An entry put at or before the caret pushes it down by one: caret 3 and a new entry at 3
        // give 4. A caret of -1 stays, since at is never negative.
        if (caret >= at)
            ++caret;
        return at;
    }
};

// Cuts a comparison result to -1, 0 or 1, because only the sign of ListCompare and of
// string::compare can be matched, not the size.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Names that sort alike but differ in their bytes, umlauts and their folds, directory and
// drive entries, prefixes, digits and punctuation, duplicates.
std::vector<std::string> TrickyNames() {
    return {"readme.txt"_ansi, "README.TXT"_ansi, "ReadMe.Txt"_ansi, "Ärger.doc"_ansi,
            "ärger.doc"_ansi,  "Zebra"_ansi,      "zebra"_ansi,      "Öl"_ansi,
            "öl"_ansi,         "Übel"_ansi,       "ueber"_ansi,      "Straße"_ansi,
            "STRASSE"_ansi,    "[..]"_ansi,       "[DIR]"_ansi,      "[dir]"_ansi,
            "[-c-]"_ansi,      "[-a-]"_ansi,      "A"_ansi,          "A."_ansi,
            "AB"_ansi,         "a"_ansi,          "10"_ansi,         "9"_ansi,
            "_x"_ansi,         "-x"_ansi,         "~1"_ansi,         "x"_ansi,
            "x"_ansi,          ""_ansi,           " lead"_ansi,      "ÿ"_ansi,
            "Ÿ"_ansi,          "é"_ansi,          "E"_ansi,          "É"_ansi};
}

// The fixed seed gives the same names in each run. Lengths are 0 to 5 from a small alphabet, so
// long lists hold empty strings, duplicates and names that differ only in case.
std::vector<std::string> RandomNames(int n, unsigned seed) {
    const std::string alphabet = "aAbB09_-[]. äÄöÖüÜßéÉÿ"_ansi;
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string s;
        for (int len = int(rng() % 6); len > 0; --len)
            s += alphabet[rng() % alphabet.size()];
        out.push_back(s);
    }
    return out;
}

class SortedList : public ::testing::Test {
  protected:
    // List 101 takes a single selection and 102 a multiple one, both sorted. The dialog is built
    // directly and not through RunDialog, so the tests call it without queuing user actions.
    SortedList()
        : dfs_({{'C', drive_.root}}),
          app_(dfs_, fe_),
          tmpl_{"LISTS",
                "Lists",
                100,
                100,
                {{win::ControlKind::kListBox, 101, "", {}, win::kListSorted},
                 {win::ControlKind::kListBox, 102, "", {}, win::kListSorted | win::kListMultiSel}}},
          dialog_(app_, nullptr, tmpl_, proc_) {}

    // Reads the list through the dialog's own calls. Each index is below GetCount, so GetText is
    // dereferenced without a check.
    std::vector<std::string> Items(int id) const {
        std::vector<std::string> out;
        for (int i = 0; i < dialog_.GetCount(id); ++i)
            out.push_back(*dialog_.GetText(id, i));
        return out;
    }
    std::vector<std::string> SelectedTexts(int id) const {
        std::vector<std::string> out;
        for (int i : dialog_.GetSelItems(id))
            out.push_back(*dialog_.GetText(id, i));
        return out;
    }

    // The order of these members matters: each is built from ones above it, such as dfs_ from
    // drive_ and dialog_ from app_, tmpl_ and proc_. They are destroyed in reverse, so the
    // directory is removed last.
    TempDrive drive_;
    dos::FileSystem dfs_;
    PlayFrontend fe_;
    win::Application app_;
    win::DialogTemplate tmpl_;
    win::DialogProc proc_;
    win::Dialog dialog_;
};

TEST(ListCompare, CaseFoldedPunctuationThenDigitsThenLetters) {
    struct Case {
        std::string a, b;
        int sign;
    };
    // Digits are compared one by one and not as numbers: "D02" comes before "D1" because 0 sorts
    // before 1. A prefix comes before the longer name, as "A" before "AB".
    const std::vector<Case> cases = {
        {"brief.txt", "BRIEF.TXT", 0},
        {"\xE4", "\xC4", 0},  // ä and Ä
        {"_", "0", -1},
        {"~", "0", -1},
        {"9", "A", -1},
        {"Z", "\xC4", -1},
        {"\xD7", "A", -1},  // × is no letter
        {"A", "AB", -1},
        {"C:\\D02", "C:\\D1", -1},
        {"\xFF", "\x9F", 0},
        {"\xE0", "\xDF", -1},  // à before ß
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(win::ListCompare(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        // The swapped pair must give the opposite sign. A comparison that broke this could not
        // serve a binary search.
        EXPECT_EQ(Sign(win::ListCompare(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(ListSortKey, OrdersAsListCompare) {
    // Covers all 65536 pairs of single bytes, the zero byte included, which std::string(1,
    // char(a)) keeps as a character.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string x(1, char(a)), y(1, char(b));
            // The key is a string whose plain comparison must give the same order as ListCompare,
            // equal names included, so that a sort can compare keys instead of names.
            ASSERT_EQ(Sign(win::ListSortKey(x).compare(win::ListSortKey(y))),
                      Sign(win::ListCompare(x, y)))
                << a << " " << b;
        }
    }
    // Longer names add what single bytes cannot show: prefixes, empty strings and differences
    // after a common beginning.
    const std::vector<std::string> names = RandomNames(400, 7);
    for (const std::string& x : names)
        for (const std::string& y : names)
            ASSERT_EQ(Sign(win::ListSortKey(x).compare(win::ListSortKey(y))),
                      Sign(win::ListCompare(x, y)))
                << x << " / " << y;
}

TEST_F(SortedList, BulkFillEqualsSortingInOneByOne) {
    std::vector<std::string> tricky = TrickyNames();
    std::vector<std::string> reversed = tricky;
    std::reverse(reversed.begin(), reversed.end());
    // Each tricky name now occurs at least twice, 72 entries in all, the second time in reverse
    // order. This tests that equals stay in order of arrival.
    std::vector<std::string> doubled = tricky;
    doubled.insert(doubled.end(), reversed.begin(), reversed.end());
    std::vector<std::string> sorted = RandomNames(3000, 11);
    // Sorted input puts each new entry at the end. Read backwards, each goes to the front, or
    // behind its equals there.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return win::ListCompare(a, b) < 0;
    });
    std::vector<std::string> backwards(sorted.rbegin(), sorted.rend());
    const std::vector<std::vector<std::string>> inputs = {
        tricky, reversed, doubled, RandomNames(3000, 3), sorted, backwards};
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        SCOPED_TRACE("input " + std::to_string(n));
        // The dialog is shared by all inputs, so the list has to be emptied each time, while the
        // model starts afresh.
        dialog_.ResetContent(101);
        OneByOne expected;
        // The returned index is checked at each addition, but the texts are read only after the
        // last, so the indices have to be right without a read in between.
        for (const std::string& name : inputs[n])
            ASSERT_EQ(dialog_.AddString(101, name), expected.Add(name)) << name;
        EXPECT_EQ(dialog_.GetCount(101), int(expected.items.size()));
        EXPECT_EQ(Items(101), expected.items);
    }
}

// Additions that are not told their place (a disk search) end as if added one by one, also
// mixed with additions that are told it, and with the list read in between.
TEST_F(SortedList, UnplacedAddsEndAsAddsOneByOne) {
    std::vector<std::string> tricky = TrickyNames();
    std::vector<std::string> doubled = tricky;
    doubled.insert(doubled.end(), tricky.rbegin(), tricky.rend());
    const std::vector<std::vector<std::string>> inputs = {tricky, doubled, RandomNames(3000, 5)};
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        for (int every : {0, 7}) {  // 0: all unplaced; 7: each seventh told its place
            SCOPED_TRACE("input " + std::to_string(n) + " every " + std::to_string(every));
            dialog_.ResetContent(101);
            OneByOne expected;
            for (std::size_t i = 0; i < inputs[n].size(); ++i) {
                const std::string& name = inputs[n][i];
                // Testing every first avoids a division by zero in the all-unplaced run. With 7,
                // the entries 0, 7, 14 and so on are told their place.
                if (every && i % every == 0) {
                    ASSERT_EQ(dialog_.AddString(101, name), expected.Add(name)) << name;
                } else {
                    // This call answers LB_OKAY instead of an index, so the model's index is
                    // dropped and only the final order can be compared.
                    ASSERT_EQ(dialog_.AddStringUnplaced(101, name), win::LB_OKAY) << name;
                    expected.Add(name);
                }
                // Reads the list once halfway, for 36 names after the 19th, so the later additions
                // meet a list that has already been read in order.
                if (i == inputs[n].size() / 2) {
                    ASSERT_EQ(Items(101), expected.items);
                }
            }
            EXPECT_EQ(dialog_.GetCount(101), int(expected.items.size()));
            EXPECT_EQ(Items(101), expected.items);
        }
    }
}

TEST_F(SortedList, LaterEntriesLeaveSelectionAndCaretWithTheirEntries) {
    // Filled, read, selected; then more entries before, between, equal to and after them.
    const std::vector<std::string> first = {"m"_ansi, "B"_ansi, "x"_ansi, "Ä"_ansi, "b"_ansi};
    const std::vector<std::string> more = {"a"_ansi, "M"_ansi, "[..]"_ansi, "zz"_ansi,
                                           "ä"_ansi, "B"_ansi, "c"_ansi};
    OneByOne expected;
    for (const std::string& s : first) {
        dialog_.AddString(102, s);
        expected.Add(s);
    }
    ASSERT_EQ(Items(102), expected.items);
    // The first list reads B, b, m, x, Ä. std::find compares bytes, so "B" is found at 0 and not
    // mistaken for "b", and "x" at 3. The caret stays with the last one set.
    for (const std::string& s : {"B"_ansi, "x"_ansi}) {
        int at = int(std::find(expected.items.begin(), expected.items.end(), s) -
                     expected.items.begin());
        ASSERT_EQ(dialog_.SetSel(102, true, at), win::LB_OKAY);
        expected.selected[std::size_t(at)] = true;
        expected.caret = at;
    }
    for (const std::string& s : first)
        dialog_.AddString(101, s);
    ASSERT_EQ(dialog_.SetCurSel(101, 3), 3);
    const std::string single = *dialog_.GetText(101, 3);

    // The additions end as [..], a, B, b, B, c, m, M, x, zz, Ä, ä. The selected B moves from 0 to
    // 2, and x with the caret from 3 to 8.
    for (const std::string& s : more) {
        EXPECT_EQ(dialog_.AddString(102, s), expected.Add(s)) << s;
        dialog_.AddString(101, s);
    }
    EXPECT_EQ(Items(102), expected.items);
    std::vector<int> want;
    for (int i = 0; i < int(expected.selected.size()); ++i)
        if (expected.selected[std::size_t(i)])
            want.push_back(i);
    EXPECT_EQ(dialog_.GetSelItems(102), want);
    EXPECT_EQ(SelectedTexts(102), (std::vector<std::string>{"B"_ansi, "x"_ansi}));
    EXPECT_EQ(dialog_.GetCurSel(102), expected.caret);  // the caret of a multiple selection
    EXPECT_EQ(dialog_.GetSelCount(102), 2);
    // Without a selection GetText would be asked for a negative index and its result dereferenced,
    // so the test stops here first.
    ASSERT_GE(dialog_.GetCurSel(101), 0);
    EXPECT_EQ(*dialog_.GetText(101, dialog_.GetCurSel(101)), single);
}

TEST_F(SortedList, EntriesInsertedOutOfPlaceKeepTheOldPlacing) {
    // The program may insert anywhere (DlgDirList appends the drives): later entries are
    // placed as before, by a binary search over a list that is no longer in order.
    OneByOne expected;
    for (const std::string& s : {"[B]"_ansi, "[A]"_ansi, "[E]"_ansi, "[C]"_ansi}) {
        dialog_.AddString(101, s);
        expected.Add(s);
    }
    // A negative position appends, and the call then answers the old count.
    auto insert = [&](int at, const std::string& s) {
        ASSERT_EQ(dialog_.InsertString(101, at, s), at < 0 ? int(expected.items.size()) : at);
        expected.items.insert(at < 0 ? expected.items.end() : expected.items.begin() + at, s);
        // Nothing is selected in this test, so only the length of selected matters: Add inserts at
        // an index into it.
        expected.selected.push_back(false);
    };
    insert(1, "[Z]");
    insert(-1, "[-c-]");
    // The list now reads [A], [Z], [B], [C], [E], [-c-]. The place of a new entry depends on which
    // entries the halving visits, so the indices match the model's only if both visit alike.
    for (const std::string& s : {"[D]"_ansi, "[-a-]"_ansi, "[F]"_ansi, "[Ä]"_ansi})
        EXPECT_EQ(dialog_.AddString(101, s), expected.Add(s)) << s;
    EXPECT_EQ(Items(101), expected.items);
}

TEST_F(SortedList, FullAtItem32767WithEntriesStillWaiting) {
    // Counting down makes each entry sort before all earlier ones, so it goes to the front. The
    // numbers have six digits throughout, so text order is number order.
    for (int i = win::kListBoxMaxItems; i > 0; --i)
        ASSERT_GE(dialog_.AddString(101, "E" + std::to_string(100000 + i)), 0);
    // "A" would sort to the front, so E100001 still at 0 shows that neither refused call changed
    // the list.
    EXPECT_EQ(dialog_.AddString(101, "A"), win::LB_ERRSPACE);
    EXPECT_EQ(dialog_.InsertString(101, 0, "A"), win::LB_ERRSPACE);
    EXPECT_EQ(dialog_.GetCount(101), win::kListBoxMaxItems);
    EXPECT_EQ(*dialog_.GetText(101, 0), "E100001");
    EXPECT_EQ(*dialog_.GetText(101, win::kListBoxMaxItems - 1),
              "E" + std::to_string(100000 + win::kListBoxMaxItems));
    dialog_.ResetContent(101);
    EXPECT_EQ(dialog_.GetCount(101), 0);
    // Emptying the list gives the space back: the entry refused before is now taken at 0.
    EXPECT_EQ(dialog_.AddString(101, "A"), 0);
}

}  // namespace
