#include "zaptree/zaptree.h"

#include <optional>
#include <vector>

#include "zaptree/dos_names.h"

#include "zaptree/directory.h"
#include "zaptree/keyboard.h"
#include "zaptree/oem_text.h"
#include "zaptree/pause.h"

using namespace zaptree::literals;

namespace zaptree {

namespace {

// The attribute byte of a volume label as the first entry of a root gives it.
constexpr std::uint8_t kVolumeLabelEntry = kVolumeLabel | kArchive;

class Eraser {
  public:
    Eraser(Console& console, bool dosNames) : console_(console), dosNames_(dosNames) {}

    // Empties dir, the current directory, whose name on the console is path. Files go as the
    // scan meets them; each subdirectory is entered, emptied and removed from here.
    void Empty(const Directory& dir, const std::string& path) {
        bool first = true;
        const std::vector<Entry> entries = dir.FindAll();
        // Inside the DOS world, names as DOS shows them: 8.3 names in DOS upper case, short
        // names for the others; a name DOS cannot show is shown as the host has it.
        std::vector<std::string> shownNames(entries.size());
        std::vector<std::string> hostNames;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            shownNames[i] = Utf8ToOem(entries[i].name);
            if (dosNames_ && entries[i].name != "." && entries[i].name != "..") {
                hostNames.push_back(entries[i].name);
                at.push_back(i);
            }
        }
        if (dosNames_) {
            std::vector<std::string> dosNames = DosNamesOf(hostNames);
            for (std::size_t k = 0; k < at.size(); ++k)
                if (!dosNames[k].empty())
                    shownNames[at[k]] = AnsiToOem(dosNames[k]);
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            if (lost_)
                return;
            if (first) {
                first = false;
                if (entry.attr == kVolumeLabelEntry)
                    continue;
            }
            if (entry.attr & kReadOnly) {
                // ".." is left alone: at the top it lies outside the tree.
                if (entry.name == ".")
                    dir.ClearOwnReadOnly();
                else if (entry.name != "..")
                    dir.ClearReadOnly(entry);
            }
            if (entry.name == "." || entry.name == ".." || (entry.attr & kVolumeLabel))
                continue;
            const std::string& shown = shownNames[i];
            if (entry.attr & kDirectory)
                EmptyAndRemove(dir, path, entry, shown);
            else
                DeleteFile(dir, path, entry, shown);
        }
    }

    // True when the way back to a directory was lost; nothing more may be deleted then.
    bool Lost() const { return lost_; }

  private:
    void EmptyAndRemove(const Directory& dir, const std::string& path, const Entry& entry,
                        const std::string& shown) {
        // A subdirectory that cannot be entered as itself (a mount point, no permission,
        // replaced meanwhile) is skipped: its content is never mistaken for ours.
        auto sub = dir.OpenSubdirectory(entry);
        if (!sub)
            return;
        if (!sub->MakeCurrent()) {
            if (!dir.MakeCurrent())
                lost_ = true;
            return;
        }
        Empty(*sub, Join(path, shown));
        if (lost_)
            return;
        if (!dir.MakeCurrent()) {
            lost_ = true;
            return;
        }
        console_.WriteLine("Lösche Directory "_oem + FillName(shown) + " aus dem Verzeichnis "_oem +
                           path);
        if (dir.RemoveDirectory(entry.name))
            PauseMilliseconds(1);
    }

    void DeleteFile(const Directory& dir, const std::string& path, const Entry& entry,
                    const std::string& shown) {
        console_.WriteLine("--- Lösche Datei "_oem + FillName(shown) + " aus dem Verzeichnis "_oem +
                           path);
        if (dir.DeleteFile(entry.name))
            PauseMilliseconds(1);
    }

    std::string Join(const std::string& path, const std::string& name) const {
        char separator = dosNames_ ? '\\' : '/';
        if (!path.empty() && path.back() == separator)
            return path + name;
        return path + separator + name;
    }

    Console& console_;
    bool dosNames_;
    bool lost_ = false;
};

void WriteWarning(Console& console, const Target& target) {
    console.WriteLine("");
    console.WriteLine("");
    console.WriteLine("*********************** Achtung! ************************"_oem);
    console.WriteLine("");
    console.WriteLine("Dieses Programm löscht alle Dateien in dem  Verzeichnis"_oem);
    console.WriteLine(">>> "_oem + target.display + " <<<"_oem);
    console.WriteLine("mitsamt allen Unterverzeichnissen und dem Verzeichnis selbst!"_oem);
    console.WriteLine("Wollen Sie das wirklich? (j)a / (n)ein"_oem);
}

// The name under which dir stands in parent.
std::optional<std::string> NameIn(const Directory& parent, const Directory& dir) {
    for (const Entry& entry : parent.FindAll())
        if (entry.name != "." && entry.name != ".." && entry.id == dir.Id())
            return entry.name;
    return std::nullopt;
}

}  // namespace

std::string FillName(const std::string& name) {
    std::string out = name;
    if (out.size() < kNameWidth)
        out.append(kNameWidth - out.size(), ' ');
    return out;
}

void Run(const std::vector<std::string>& args, Console& console, int keyFd, const EnvLookup& env) {
    console.ClearScreen();
    auto current = Directory::OpenCurrent();
    if (!current)
        return;
    auto target = DetermineTarget(*current, env);
    if (!target)
        return;
    WriteWarning(console, *target);

    std::string switchText = args.size() > 1 ? UpperAscii(args[1]) : std::string();
    bool noRequest = switchText == kSwitch;
    if (noRequest && target->text != kScratchDir)
        return;
    // A name that reaches the directory through a link names another directory than its
    // own: emptying it would empty what the link points to.
    if (!target->link.empty()) {
        console.WriteLine(target->link +
                          " ist ein symbolischer Link, es wird nichts gelöscht!"_oem);
        return;
    }
    // Like rm, the program never empties the host's own root, however it was named.
    if (current->IsHostRoot()) {
        console.WriteLine("Das Stammverzeichnis des Rechners wird nicht gelöscht!"_oem);
        return;
    }
    if (!noRequest && WaitForKey(keyFd) != 'j')
        return;

    Eraser eraser(console, target->dos);
    eraser.Empty(*current, target->display);
    if (eraser.Lost() || target->root)
        return;

    auto parent = current->OpenParent();
    if (!parent || !parent->MakeCurrent())
        return;
    console.WriteLine("Lösche aktuelles Directory!"_oem);
    if (auto name = NameIn(*parent, *current))
        parent->RemoveDirectory(*name);
}

}  // namespace zaptree
