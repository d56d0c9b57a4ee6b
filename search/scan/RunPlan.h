#pragma once

// A run made ready once, before anything starts: the request's settings in the run's state, the
// folder to walk and the run's one compiled query, which the scan, the window's list and viewer
// and the CLI's printer all take.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "search/scan/SearchState.h"

namespace lineseek {

class Query;

struct RunPlan {
    std::string folder;                 // the folder to walk, ending in '/'
    std::shared_ptr<const Query> query; // the run's one query, never null
};

// The longest a run's query may take to compile; a pattern not compiled by then is refused.
inline constexpr std::chrono::seconds kMaxCompileTime{30};

// The request's query (its text, Match case, Whole words, Regular expression), compiled once, in
// the forms a run needs, within the run's memory (search/match/Pattern). A pattern is compiled
// on a thread of its own while the caller waits: null when `stop` is raised meanwhile; throws
// BadPattern when the pattern cannot be run, or when it is not compiled within kMaxCompileTime.
// A compile given up goes on by itself and its result is dropped.
std::shared_ptr<const Query> CompileQuery(const SearchRequest& request,
                                          const std::atomic<bool>* stop = nullptr);

// How many compiles CompileQuery has started that have not ended, those given up included (for
// the tests, which let them end before the process does).
int CompilesRunning();

// The run of `request` with its query compiled (CompileQuery, before the state is touched),
// then the request copied into `state` (PrepareRun). Throws BadPattern.
RunPlan PlanRun(SearchState& state, const SearchRequest& request);
// The same with the query already compiled from this request.
RunPlan PlanRun(SearchState& state, const SearchRequest& request,
                std::shared_ptr<const Query> query);

} // namespace lineseek
