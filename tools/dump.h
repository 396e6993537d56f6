// zarn dump: parses a beatmap and prints its whole result record as JSON.
#pragma once

namespace zarn_tool {

// Takes the arguments after the command's name; returns the exit status.
int run_dump(int argc, char** argv);

}  // namespace zarn_tool
