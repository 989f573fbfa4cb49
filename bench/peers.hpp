// The out-of-process peers: Python's decimal module (one python3 process that
// times every workload itself) and GNU bc (one process per run, timed from here
// and killed at a time limit).
#pragma once

#include "workloads.hpp"

#include <map>
#include <string>
#include <vector>

namespace numelio::bench {

struct Timing {
    bool ran = false;        // a time was measured
    bool overLimit = false;  // stopped at the time limit
    double medianMs = 0;
    double firstMs = 0;  // the first run alone (cold caches, fresh memory)
    int runs = 0;
    std::vector<std::string> outputs;  // canonical results of the last run
    std::string problem;               // why there is no time, if so
};

// The repetition policy shared by every system: many runs for fast workloads,
// fewer for slow ones, one for a run of 20 s or more.
int RunsFor(double firstMs);

// Fills the run count, first time and median of `t` from the measured times
// (in run order, at least one) and marks it as ran.
void Summarise(Timing& t, std::vector<double> times);

// Writes the operands where the peers read them: <dir>/<id>.in.
void WritePeerInputs(const std::string& dir, const std::vector<Workload>& workloads);

// Runs peer_decimal.py once over all workloads.
std::map<std::string, Timing> RunPythonDecimal(const std::string& python, const std::string& script,
                                               const std::string& dir,
                                               const std::vector<Workload>& workloads);

// Runs bc on one workload, each run a whole process, capped at `limitSeconds`.
Timing RunBc(const std::string& bc, const std::string& dir, const Workload& w, double limitSeconds);

}  // namespace numelio::bench
