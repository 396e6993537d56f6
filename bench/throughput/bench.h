// zarn bench: parse throughput of the engine against its baselines.
#pragma once

namespace zarn_tool {

// Takes the arguments after the command's name; returns the exit status.
int run_bench(int argc, char** argv);

}  // namespace zarn_tool
