// The sub-commands of the zarn tool. Each takes the arguments after its name
// and returns the process exit status.
#pragma once

namespace zarn_tool {

// The exit status bit of every command whose output could not be written
// (a full disk, /dev/full, a closed pipe): a report that was lost is never a
// success.
constexpr int exit_output_failed = 16;

int run_dump(int argc, char** argv);
int run_check(int argc, char** argv);
int run_bench(int argc, char** argv);
int run_lint(int argc, char** argv);

}  // namespace zarn_tool
