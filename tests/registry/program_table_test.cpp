/*
 * Checks the table that maps slots to programs and paths, and the fixed list that ties file names
 * to program ids. Slots are filled by Add from 1 to 18 and looked up by id, where the last match
 * wins. Unknown ids, names and slots give neutral values instead of errors.
 */
#include "settings/program_table.h"

#include <gtest/gtest.h>

namespace {

using namespace kofra;

TEST(ProgramTable, FindProgramGivesTheLastMatchingSlot) {
    ProgramTable t;
    EXPECT_EQ(t.FindProgram(kPkzip), kNotAvailable);
    EXPECT_EQ(t.FindProgram(kNoProgram), kNotAvailable);  // empty slots are not counted
    ASSERT_TRUE(t.Add(kArj, "C:\\A\\ARJ.EXE"));
    ASSERT_TRUE(t.Add(kPkzip, "C:\\P\\PKZIP.EXE"));
    ASSERT_TRUE(t.Add(kArj, "C:\\B\\ARJ.EXE"));
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.FindProgram(kArj), 3);
    EXPECT_EQ(t.FindProgram(kPkzip), 2);
    EXPECT_EQ(t.FindProgram(kLha), kNotAvailable);
    EXPECT_EQ(t.PathOf(kArj), "C:\\B\\ARJ.EXE");
    EXPECT_EQ(t.PathOf(kLha), "");
    EXPECT_EQ(t.SlotPath(1), "C:\\A\\ARJ.EXE");
    // 0 and 19 lie just outside the valid slots 1 to 18 and read as empty.
    EXPECT_EQ(t.Slot(0).Id, kNoProgram);
    EXPECT_EQ(t.Slot(19).Id, kNoProgram);
    t.Reset();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.FindProgram(kArj), kNotAvailable);
    EXPECT_EQ(t.Slot(1).Id, kNoProgram);
    EXPECT_EQ(t.SlotPath(1), "");
}

TEST(ProgramTable, HoldsEighteenSlots) {
    ProgramTable t;
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(t.Add(kSqz, "S" + std::to_string(i)));
    // A full table refuses the nineteenth entry and stays as it was.
    EXPECT_FALSE(t.Add(kLha, "X"));
    EXPECT_EQ(t.Count(), 18);
    EXPECT_EQ(t.FindProgram(kSqz), 18);
    EXPECT_EQ(t.FindProgram(kLha), kNotAvailable);
}

TEST(ProgramTable, FileNamesMatchExactly) {
    EXPECT_EQ(ProgramIdOfFileName("PAK.EXE"), kPak);
    EXPECT_EQ(ProgramIdOfFileName("7PLUS.EXE"), k7plus);
    EXPECT_EQ(ProgramIdOfFileName("PKXARC.COM"), kPkxarc);
    EXPECT_EQ(ProgramIdOfFileName("pak.exe"), kNoProgram);
    EXPECT_EQ(ProgramIdOfFileName("PAK.EX"), kNoProgram);
    EXPECT_EQ(ProgramIdOfFileName(""), kNoProgram);
    for (const auto& p : kPrograms) {
        EXPECT_EQ(ProgramFileName(p.Id), p.FileName);
        EXPECT_EQ(ProgramIdOfFileName(p.FileName), p.Id);
        // Programs with a search order need a label of nine characters ending in "-", such as "ARJ
        // -", so that the results line up in the search report.
        if (p.SearchOrder > 0) {
            EXPECT_EQ(p.Label.size(), 9u) << p.FileName;
            EXPECT_EQ(p.Label.back(), '-') << p.FileName;
        }
    }
    EXPECT_EQ(ProgramFileName(kNoProgram), "");
}

}  // namespace
