#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zentara::util {

// Runs a command line without a shell (the first word names the program, found along PATH;
// double quotes group words) and returns everything it wrote to standard output, with standard
// error too when `mergeStderr` is set (otherwise that is thrown away). `exitCode` (when given)
// receives the exit code, or -1 when the command could not be started or its end not seen.
// `timeout` bounds the run (the command is then terminated); by default there is no limit.
std::string runCommand(const std::string& commandLine, bool mergeStderr = false, int* exitCode = nullptr,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

// Physical memory in MiB (total cached after the first successful read); 0 when unknown.
double getTotalMemoryMB();
double getUsedMemoryMB();

// This program's resident memory in MiB; 0 when unknown.
double getProcessMemoryMB();

// The summed resident memory of every running full-node process ("zentarad", any letter case).
double getDaemonMemoryMB();
// The same sum for the processes of any name.
double getProcessesMemoryMB(const std::string& processName);

// Whole seconds since the user's last keyboard or mouse input.
std::uint32_t getIdleSeconds();

// Load of the first NVIDIA graphics processor in percent (0-100), -1 when there is none.
// Never waits: the answer is the last reading, refreshed in the background at most once a
// second by nvidia-smi under a short time limit; -1 until the first reading has arrived.
int getGpuUtilization();

// One nvidia-smi reading, taken now and waited for (at most `timeout`); -1 when the tool is
// missing, prints nothing, takes too long or prints a number outside 0-100.
int queryGpuUtilization(std::chrono::milliseconds timeout);

// nvidia-smi's output read as a load: a leading decimal number (as atoi reads it) from 0 to
// 100; -1 for empty output or a number out of range; 0 for text without a number ("[N/A]").
int parseGpuUtilization(const std::string& output);

}  // namespace zentara::util
