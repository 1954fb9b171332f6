#pragma once
// The thumbnail loader's state shared between ProjectList's two source files. Private to
// project/list.

#include "project/list/ProjectList.h"
#include "project/list/ThumbnailMaker.h"

#include <deque>
#include <mutex>
#include <unordered_set>

namespace camlyn {

// One loader run: what the list was like when it started and how far it got.
struct ProjectList::Run {
    int addedByUser = 0;
    int slots = 0;
    int completed = 0;
    bool notify = true;
    std::vector<std::pair<ProjectItemId, std::string>> snapshot;
    std::atomic<bool> finished{false};
};

// One decoded picture, or (id 0) the end of a run.
struct ProjectList::Result {
    std::shared_ptr<Run> run;
    ProjectItemId id = 0;
    ThumbnailData data;
};

// The part of the list that outlives it for the loader threads and the queued calls they
// posted. owner, applying and inFlight are touched on the UI thread only.
struct ProjectList::Shared {
    std::mutex mutex;
    std::deque<Result> results;
    std::atomic<bool> cancel{false};
    Poster poster;
    ProjectList* owner = nullptr;
    bool applying = false;
    std::unordered_set<ProjectItemId> inFlight;
};

} // namespace camlyn
