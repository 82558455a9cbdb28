// A temporary host directory mapped as drive C: (and D:) for the tests of the DOS world.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"

class DosWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_dos_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        c_ = base_ / "c";
        d_ = base_ / "d";
        std::filesystem::create_directories(c_);
        std::filesystem::create_directories(d_);
        fs_.emplace(dos::DriveMap{{'C', c_}, {'D', d_}});
    }
    void TearDown() override {
        // Read-only directories made by a test must not block the cleanup.
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(base_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(base_, ec);
    }

    // Writes a host file below `dir` (UTF-8 name), creating its directories.
    static void Put(const std::filesystem::path& p, const std::string& content = "x") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    dos::FileSystem& Fs() { return *fs_; }

    std::filesystem::path base_, c_, d_;
    std::optional<dos::FileSystem> fs_;
};
