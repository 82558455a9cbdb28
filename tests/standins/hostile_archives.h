// Archives with hostile member names, made byte by byte, independently of the stand-ins'
// own writers: ZIP (stored members), ARJ (a real arj archive with names patched in), LZH
// (level-1 headers, stored or -lh5-) and the own SQZ container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin_test {

struct ZipMember {
    std::string name;
    std::string data;
    std::uint32_t unixMode = 0100644;  // 0120777: a link whose data is its target
    bool badCrc = false;
    std::uint8_t system = 3;    // that made it: 3 Unix, 0 MS-DOS
    std::uint16_t flags = 0;    // 0x0800: the name is UTF-8
    std::uint16_t method = 0;   // the method field; the data is stored whatever it says
    std::uint16_t needed = 10;  // version needed to extract
    std::string extra = {};     // extra fields, in both headers
};
std::string MakeZip(const std::vector<ZipMember>& members);

// The archive with the name of its member number `index` (0: first member) replaced.
std::string RenameArjMember(const std::string& arj, std::size_t index, const std::string& name);

struct LzhMember {
    std::string name;
    std::string data;
    char os = 'U';
    bool lh5 = false;  // -lh5-; then `data` must be one byte repeated
    bool badCrc = false;
};
std::string MakeLzh(const std::vector<LzhMember>& members);

struct SqzMember {
    std::string name;
    std::string data;
};
std::string MakeSqz(const std::vector<SqzMember>& members);

}  // namespace standin_test
