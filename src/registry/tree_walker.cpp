#include "registry/tree_walker.h"

#include <vector>

#include "settings/kofra.h"

namespace kofra {

namespace {

const char* const kTooManySubdirs = "\aZu viele Unterverzeichnisse, Ergebnis unsicher!";

struct Walker {
    Kofra& K;
    std::string_view Name;
    int DepthBound;
    bool Found = false;
    std::string Result;

    void Walk(int depth) {
        if (Found)
            return;
        if (depth > DepthBound) {
            K.MessageWindow.WriteLine(kTooManySubdirs);
            return;
        }
        std::vector<std::string> subdirs;
        for (const auto& e : K.Fs.Find("*.*", dos::kAnyFile)) {
            // A prefix of the searched name's length: with 8.3 names, equal names.
            if (e.name.compare(0, Name.size(), Name) == 0) {
                Result = K.Fs.GetDir();
                Found = true;
                return;
            }
            if ((e.attr & dos::kDirectory) && !e.name.starts_with(".")) {
                if (subdirs.size() < kMaxSubdirsPerLevel)
                    subdirs.push_back(e.name);
                else
                    K.MessageWindow.WriteLine(kTooManySubdirs);
            }
        }
        for (auto it = subdirs.rbegin(); it != subdirs.rend() && !Found; ++it) {
            if (!K.Fs.ChDir(*it))
                continue;
            Walk(depth + 1);
            K.Fs.ChDir("..");
        }
    }
};

}  // namespace

std::string FindFileOnDrive(Kofra& k, std::string_view name, int depthBound) {
    const std::string remembered = k.Fs.GetDir();
    k.Fs.ChDir(remembered.substr(0, 3));
    Walker walker{k, name, depthBound, false, {}};
    walker.Walk(0);
    k.Fs.ChDir(remembered);
    return walker.Result;
}

}  // namespace kofra
