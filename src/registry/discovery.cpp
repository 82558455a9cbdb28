#include "registry/discovery.h"

#include <algorithm>
#include <vector>

#include "platform/dos/codepage.h"
#include "registry/tree_walker.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"

namespace kofra {

namespace {

constexpr std::size_t kMaxShownFileName = 14;

bool ForcesSearch(const std::string& param) {
    return param == "neu" || param == "Neu" || param == "NEu" || param == "NEU";
}

void SearchDrive(Kofra& k) {
    auto& w = k.MessageWindow;
    w.WriteLine("Programm sucht nach verfügbaren Kompressionsprogrammen."_ansi);
    w.WriteLine();

    std::vector<ProgramInfo> order;
    for (const auto& p : kPrograms)
        if (p.SearchOrder > 0)
            order.push_back(p);
    std::sort(order.begin(), order.end(), [](const ProgramInfo& a, const ProgramInfo& b) {
        return a.SearchOrder < b.SearchOrder;
    });

    // One walk per program, all of them done in one pass over the drive.
    std::vector<std::string> names;
    for (const auto& p : order)
        names.emplace_back(p.FileName);
    DriveSearch search(k, std::move(names));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ProgramInfo& p = order[i];
        w.Write(p.Label);
        const std::string dir = search.Find(i);
        if (dir.empty()) {
            w.WriteLine("nicht gefunden!");
            continue;
        }
        w.WriteLine("O.K.");
        k.Programs.Add(p.Id, dir + (dir.size() > 3 ? "\\" : "") + std::string(p.FileName));
    }

    const auto count = k.Programs.Count();
    if (count == 0 || (count == 1 && k.Programs.Slot(1).Id == kDupsel)) {
        w.WriteLine();
        w.WriteLine("Kein Programm gefunden!");
        w.WriteLine("  >>>>>>Abbruch<<<<<<<<");
        k.FatalExit();
    }

    // The list is written beside the old one and takes its place whole: a list cut short
    // would make the next start miss programs. One that cannot be written leaves no list,
    // so that the next start searches again; a read-only one stays as it is.
    const std::string target = k.ProgramDir + kFoundProgramsFileName;
    const std::string fresh = k.ProgramDir + kNewFoundProgramsFileName;
    auto file = k.Fs.Open(fresh, dos::OpenMode::kCreate);
    if (!file)
        return;
    bool ok = true;
    for (std::uint8_t slot = 1; slot <= count && ok; ++slot)
        ok = file->WriteLine(k.Programs.SlotPath(slot));
    ok = file->Close() && ok;
    file.reset();
    if (ok && k.Fs.Replace(fresh, target))
        return;
    (void)k.Fs.Delete(fresh);  // a rest is overwritten by the next search
    if (!ok)
        (void)k.Fs.Delete(target);
}

// The text after the last backslash, looked for from the second-to-last character on.
std::string FileNameOfLine(const std::string& line) {
    std::string name = line;
    for (std::size_t i = line.size() >= 2 ? line.size() - 1 : 0; i-- > 0;)
        if (line[i] == '\\') {
            name = line.substr(i + 1);
            break;
        }
    return name.substr(0, kMaxShownFileName);
}

void ReadFoundPrograms(Kofra& k) {
    auto& w = k.MessageWindow;
    w.WriteLine();
    w.WriteLine("Verfügbare Programme:"_ansi);
    auto file = k.Fs.Open(k.ProgramDir + kFoundProgramsFileName, dos::OpenMode::kRead);
    if (file) {
        // At least one slot, even for an empty file; lines after the 18th are ignored.
        do {
            std::string line;
            file->ReadLine(line, 255);
            const std::string name = FileNameOfLine(line);
            w.WriteLine(name);
            k.Programs.Add(ProgramIdOfFileName(name), line);
        } while (!file->Eof() && k.Programs.Count() < ProgramTable::kSlotCount);
    }
    w.WriteLine();
}

}  // namespace

void DiscoverPrograms(Kofra& k) {
    k.Programs.Reset();
    DetermineProgramDir(k);
    CheckOwnExecutable(k);

    const bool readable =
        k.Fs.Open(k.ProgramDir + kFoundProgramsFileName, dos::OpenMode::kRead) != nullptr;
    if (!readable || ForcesSearch(k.Param(1)) || k.State.RereadProgramsFlag)
        SearchDrive(k);
    else
        ReadFoundPrograms(k);
    RateMemory(k);
}

void RateMemory(Kofra& k) {
    auto& w = k.MessageWindow;
    const std::uint32_t m = k.FreeMemory ? k.FreeMemory() : 0;
    if (m < 294912) {
        w.Write("\a");
        w.WriteLine("Das System hat zu wenig freien DOS-Speicher.\r");
        w.WriteLine("Die Kompressionsprogramme benötigen ein Minimum an freien DOS-Speicher."_ansi);
        w.WriteLine("Benutzen Sie ggf. das Programm MEMMAKER um den Systemspeicherplatz zu");
        w.WriteLine("erhöhen."_ansi);
        k.FatalExit();
    }
    if (m >= 393215)
        w.WriteLine("Speicher - Sehr gut");
    else if (m >= 360447)
        w.WriteLine("Speicher - Gut");
    else if (m >= 327680)
        w.WriteLine("Speicher - Kritisch");
    else
        w.WriteLine("Speicher - Sehr kritisch");
    w.WriteLine();
    w.WriteLine();
}

void ReinitializePrograms(Kofra& k) {
    (void)k.Fs.Delete(k.ProgramDir + kOldProgramsFileName);  // a file nobody reads
    k.State.RereadProgramsFlag = true;
    DiscoverPrograms(k);
    k.State.RereadProgramsFlag = false;
}

}  // namespace kofra
