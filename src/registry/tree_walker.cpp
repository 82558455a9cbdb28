#include "registry/tree_walker.h"

#include <set>
#include <vector>

#include "settings/kofra.h"

namespace kofra {

namespace {

const char* const kTooManySubdirs = "\aZu viele Unterverzeichnisse, Ergebnis unsicher!";

// One subdirectory to walk: its name and which directory it is.
struct Subdir {
    std::string Name;
    dos::FileId Id;
};

struct Walker {
    Kofra& K;
    std::string_view Name;
    int DepthBound;
    bool Found = false;
    std::string Result;
    // Every directory entered in this walk: a link back to one of them (to an ancestor,
    // or to a directory walked before) is passed over, so no directory is walked twice.
    std::set<dos::FileId> Visited;

    void Entered(const dos::FileId& id) {
        if (id.Known())
            Visited.insert(id);
    }

    void Walk(int depth) {
        if (Found)
            return;
        if (depth > DepthBound) {
            K.MessageWindow.WriteLine(kTooManySubdirs);
            return;
        }
        std::vector<Subdir> subdirs;
        for (const auto& e : K.Fs.Find("*.*", dos::kAnyFile)) {
            // A prefix of the searched name's length: with 8.3 names, equal names.
            if (e.name.compare(0, Name.size(), Name) == 0) {
                Result = K.Fs.GetDir();
                Found = true;
                return;
            }
            if ((e.attr & dos::kDirectory) && !e.name.starts_with(".") && !Visited.contains(e.id)) {
                if (subdirs.size() < kMaxSubdirsPerLevel)
                    subdirs.push_back({e.name, e.id});
                else
                    K.MessageWindow.WriteLine(kTooManySubdirs);
            }
        }
        for (auto it = subdirs.rbegin(); it != subdirs.rend() && !Found; ++it) {
            // Visited may have grown below a sibling, through a link to this one.
            if (Visited.contains(it->Id) || !K.Fs.ChDir(it->Name))
                continue;
            Entered(it->Id);
            Walk(depth + 1);
            K.Fs.ChDir("..");
        }
    }
};

}  // namespace

std::string FindFileOnDrive(Kofra& k, std::string_view name, int depthBound) {
    const std::string remembered = k.Fs.GetDir();
    k.Fs.ChDir(remembered.substr(0, 3));
    Walker walker{k, name, depthBound, false, {}, {}};
    if (auto root = k.Fs.Identity(remembered.substr(0, 3)))
        walker.Entered(*root);
    walker.Walk(0);
    k.Fs.ChDir(remembered);
    return walker.Result;
}

}  // namespace kofra
