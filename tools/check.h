// zarn check: parses many beatmaps and reports the files with problems.
#pragma once

namespace zarn_tool {

// Takes the arguments after the command's name; returns the exit status.
int run_check(int argc, char** argv);

}  // namespace zarn_tool
