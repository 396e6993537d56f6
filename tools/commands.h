// The sub-commands of the zarn tool. Each takes the arguments after its name
// and returns the process exit status.
#pragma once

namespace zarn_tool {

int run_dump(int argc, char** argv);
int run_check(int argc, char** argv);
int run_bench(int argc, char** argv);
int run_lint(int argc, char** argv);

}  // namespace zarn_tool
