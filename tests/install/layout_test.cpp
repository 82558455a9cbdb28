// The program finds its interpreter and the default drive's template beside its own
// executable: in libexec/kofragui and share/kofragui of an installed tree, next to it in the
// build tree.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/entry/layout.h"

namespace {

namespace fs = std::filesystem;

TEST(Layout, PartsAreFoundBesideTheExecutable) {
    char tmpl[] = "/tmp/kofra_layout_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path base = tmpl;
    const fs::path bin = base / "bin";
    fs::create_directories(bin);

    // Nothing there yet: the places of an installed tree.
    entry::Layout none = entry::FindLayout(bin);
    EXPECT_EQ(none.interpreter, (bin / KOFRA_LIBEXEC_FROM_BIN / "kofracom").lexically_normal());
    EXPECT_EQ(none.driveTemplate, (bin / KOFRA_DATA_FROM_BIN / "drive-c").lexically_normal());

    // The build tree: the interpreter next to the program.
    std::ofstream(bin / "kofracom") << "x";
    fs::create_directories(base / "share" / "kofragui" / "drive-c");
    entry::Layout build = entry::FindLayout(bin);
    EXPECT_EQ(build.interpreter, bin / "kofracom");
    EXPECT_EQ(build.driveTemplate, base / "share" / "kofragui" / "drive-c");

    // An installed tree wins over a stray interpreter in bin.
    const fs::path installed = (bin / KOFRA_LIBEXEC_FROM_BIN / "kofracom").lexically_normal();
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "x";
    EXPECT_EQ(entry::FindLayout(bin).interpreter, installed);

    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
