#include "registry/tree_walker.h"

#include <set>

#include "settings/kofra.h"

namespace kofra {

namespace {

const char* const kTooManySubdirs = "\aZu viele Unterverzeichnisse, Ergebnis unsicher!";

}  // namespace

// Every directory entered: a link back to one of them (to an ancestor, or to a directory
// walked before) is passed over, so no directory is walked twice.
struct VisitedDirs {
    std::set<dos::FileId> Ids;

    void Entered(const dos::FileId& id) {
        if (id.Known())
            Ids.insert(id);
    }
    bool Contains(const dos::FileId& id) const { return Ids.contains(id); }
};

DriveSearch::DriveSearch(Kofra& k, std::vector<std::string> names, int depthBound)
    : k_(k),
      names_(std::move(names)),
      depthBound_(depthBound),
      stops_(names_.size()),
      unfound_(names_.size()),
      visited_(std::make_unique<VisitedDirs>()) {
    // An entry can only be a find when it begins as one of the names does.
    for (const std::string& name : names_) {
        if (name.empty())
            firsts_.fill(true);
        else
            firsts_[static_cast<unsigned char>(name[0])] = true;
    }
}

DriveSearch::~DriveSearch() = default;

void DriveSearch::Message() {
    ++messages_;
}

void DriveSearch::Enter(int depth) {
    if (depth > depthBound_) {
        Message();
        return;
    }
    Level level;
    level.Dir = k_.Fs.GetDir();
    level.Depth = depth;
    level.Entries = k_.Fs.Find("*.*", dos::kAnyFile, dos::FindDetail::kWalk);
    levels_.push_back(std::move(level));
}

void DriveSearch::Start() {
    started_ = true;
    const std::string root = k_.Fs.GetDir().substr(0, 3);
    (void)k_.Fs.ChDir(root);  // the root of the current drive is always there
    if (auto id = k_.Fs.Identity(root))
        visited_->Entered(*id);
    Enter(0);
}

void DriveSearch::RunUntilFound(std::size_t i) {
    while (!stops_[i] && !levels_.empty()) {
        Level& level = levels_.back();
        if (level.NextEntry < level.Entries.size()) {
            const dos::FindEntry& e = level.Entries[level.NextEntry++];
            // A prefix of the searched name's length: with 8.3 names, equal names. A walk
            // that finds its name here looks at nothing after it.
            const auto first = static_cast<unsigned char>(e.name.empty() ? 0 : e.name[0]);
            for (std::size_t n = 0; n < names_.size() && firsts_[first]; ++n) {
                if (!stops_[n] && e.name.compare(0, names_[n].size(), names_[n]) == 0) {
                    stops_[n] = Stop{messages_, level.Dir};
                    --unfound_;
                }
            }
            if (unfound_ == 0) {
                levels_.clear();
                break;
            }
            if ((e.attr & dos::kDirectory) && !e.name.starts_with(".") &&
                !visited_->Contains(e.id)) {
                if (level.Subdirs.size() < kMaxSubdirsPerLevel)
                    level.Subdirs.push_back({e.name, e.id});
                else
                    Message();
            }
            if (level.NextEntry == level.Entries.size())
                std::vector<dos::FindEntry>().swap(level.Entries);
            continue;
        }
        if (level.NextSubdir < level.Subdirs.size()) {
            const Subdir& sub = level.Subdirs[level.Subdirs.size() - 1 - level.NextSubdir++];
            // Visited may have grown below a sibling, through a link to this one.
            if (visited_->Contains(sub.Id))
                continue;
            if (!k_.Fs.ChDir(sub.Name)) {
                // Too deep for DOS: said, as the depth bound is; any other failure is not.
                if (dos::TooLongForCurrentDir(level.Dir, sub.Name))
                    Message();
                continue;
            }
            visited_->Entered(sub.Id);
            const int depth = level.Depth + 1;
            const std::size_t before = levels_.size();
            Enter(depth);
            if (levels_.size() == before && !k_.Fs.ChDir(".."))
                levels_.clear();  // the way back is gone: nothing more is found
            continue;
        }
        levels_.pop_back();
        if (!levels_.empty() && !k_.Fs.ChDir(".."))
            levels_.clear();
    }
}

std::string DriveSearch::Find(std::size_t i) {
    if (!stops_[i]) {
        const std::string remembered = k_.Fs.GetDir();
        if (!started_)
            Start();
        else if (!levels_.empty() && !k_.Fs.ChDir(levels_.back().Dir))
            levels_.clear();  // the way down is gone meanwhile: nothing more is found
        RunUntilFound(i);
        (void)k_.Fs.ChDir(remembered);  // current a moment ago
    }
    const std::size_t messages = stops_[i] ? stops_[i]->MessagesBefore : messages_;
    for (std::size_t m = 0; m < messages; ++m)
        k_.MessageWindow.WriteLine(kTooManySubdirs);
    return stops_[i] ? stops_[i]->Dir : std::string();
}

std::string FindFileOnDrive(Kofra& k, std::string_view name, int depthBound) {
    DriveSearch search(k, {std::string(name)}, depthBound);
    return search.Find(0);
}

}  // namespace kofra
