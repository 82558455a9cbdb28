// Text as DOS programs hold it: names in the DOS world are ANSI (1252), a DOS console and the
// names DOS archivers store speak code page 850, the host speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// Byte for byte between ANSI and code page 850; `missing` stands for a character the other
// code page lacks.
std::string AnsiToOem(std::string_view ansi, char missing = '?');
std::string OemToAnsi(std::string_view oem, char missing = '?');

bool IsUtf8(std::string_view text);

// How an archive's names are written.
enum class NameCode {
    kOem,   // a DOS archiver's: code page 850 (437 has the same letters for German names)
    kUtf8,  // said to be UTF-8 (the ZIP flag)
    kHost,  // written on another system: UTF-8 where it is, else taken as code page 850
    kAnsi,  // the stand-ins' own first containers
};

// A stored name as UTF-8 text.
std::string NameToUtf8(std::string_view stored, NameCode code);

// The bytes a DOS archiver stores for a DOS name (ANSI): code page 850, with '_' for a
// character 850 lacks, so that no stored name carries a wildcard.
std::string StoredName(std::string_view dosName);

}  // namespace standin
