// The rule for names in batch lines: what it leaves out, why, and how it says so.
#include "batch/batch_name.h"

#include "batch_world.h"
#include "support/hostile_names.h"

namespace {

using kofra::NameFault;

// Checks which names may go into a batch line and what is said about the others. CheckBatchName
// gives the reason, and BatchName gives the text to write or nothing when there is a fault. Plain
// names pass unchanged, except that a percent sign is doubled. The report tests then read the
// message window, first for single names and then for a selection list walked slot by slot from 1.
TEST(BatchNameRule, LeavesOutWhatAnArchiverWouldReadAsMoreThanAName) {
    for (const auto& h : kofra_test::HostileNames()) {
        SCOPED_TRACE(h.Name);
        EXPECT_EQ(kofra::CheckBatchName(h.Name), h.Fault);
        EXPECT_FALSE(kofra::BatchName(h.Name));
    }
    for (const auto& name : kofra_test::PlainNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kofra::CheckBatchName(name), NameFault::kNone);
        EXPECT_EQ(kofra::BatchName(name), name);
    }
    EXPECT_EQ(kofra::CheckBatchName(""), NameFault::kEmpty);
    EXPECT_EQ(kofra::BatchName("100%.TXT"), "100%%.TXT");
    EXPECT_EQ(kofra::BatchName("%PATH%"), "%%PATH%%");
}

class BatchNameReport : public BatchWorld {};

TEST_F(BatchNameReport, EveryNameLeftOutIsNamedWithItsReason) {
    struct Case {
        std::string name;
        std::string line;
    } cases[] = {
        {"-M.TXT", "Name beginnt wie ein Schalter und wird übergangen: -M.TXT"_ansi},
        {"C:\\KOFRA\\",
         "Name verweist auf ein anderes Laufwerk oder Verzeichnis und wird übergangen: "
         "C:\\KOFRA\\"_ansi},
        {"X Y.TXT", "Name enthält ein Leerzeichen und wird übergangen: X Y.TXT"_ansi},
        {"A.TXT\r\nB", "Name enthält unzulässige Zeichen und wird übergangen: A.TXT..B"_ansi},
        {"  ", "Name ist leer und wird übergangen:   "_ansi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, since Messages() returns everything written so far and the
        // comparison expects exactly one line.
        text_ = crt::CrtWindow();
        kofra::ReportUnsafeName(K(), c.name);
        // CR and LF each appear as a dot (A.TXT..B), so a name with a line break still takes one
        // line of the report.
        EXPECT_EQ(Messages(), std::vector<std::string>{c.line});
    }
}

TEST_F(BatchNameReport, SkippingReportsEachUnsafeNameUpToTheNextPlainOne) {
    for (const char* name : {"-A", "B\\", "OK.TXT", "C:"})
        K().SelectionList.Set(K().SelectionList.Count() + 1, name);
    std::size_t slot = 1;
    kofra::SkipUnsafeNames(K(), K().SelectionList, slot);
    // Slots 1 and 2 are reported and passed over; the slot stops at 3, OK.TXT, which is plain.
    EXPECT_EQ(slot, 3u);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(kofra::HasBatchName(K().SelectionList));
    // From slot 4 on there is only "C:", so the plain name in slot 3 no longer counts.
    EXPECT_FALSE(kofra::HasBatchName(K().SelectionList, 4));

    text_ = crt::CrtWindow();
    K().SelectionList.Empty(3);  // "-A" and "B\" remain before the gap
    EXPECT_FALSE(kofra::HasBatchName(K().SelectionList));
    kofra::ReportNoBatchName(K(), K().SelectionList);
    // Two reports and the closing line. "C:" in slot 4 adds none, because the list ends at the
    // first empty slot.
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(
        Messages()[2],
        "Es bleibt kein verwendbarer Name übrig; die Batchdatei wird nicht geschrieben."_ansi);
}

}  // namespace
