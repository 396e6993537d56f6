// zarn lint: the rejected values and lines of each beatmap.
#pragma once

namespace zarn_tool {

// Takes the arguments after the command's name; returns the exit status.
int run_lint(int argc, char** argv);

}  // namespace zarn_tool
