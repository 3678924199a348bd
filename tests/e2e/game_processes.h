#pragma once

#include <sys/types.h>

#include <vector>

namespace quorvel::e2e {

// The processes of a game started as `started`: it and its descendants, and,
// where it runs under Wine, the Wine processes of its prefix in its session
// (Wine starts a Windows program detached from the process that asked for it;
// the prefix's server and services lead sessions of their own and are left out).
std::vector<pid_t> GameProcesses(pid_t started);

// The processor time, user and system, that `processes` have taken so far, from
// /proc; a process that has gone counts nothing.
double CpuSeconds(const std::vector<pid_t>& processes);

// Sends `signal` to each of `processes`, as a terminal does to a job.
void SignalEach(const std::vector<pid_t>& processes, int signal);

}  // namespace quorvel::e2e
