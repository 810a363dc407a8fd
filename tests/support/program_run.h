// Runs a built program as a user would and captures what it wrote.
#pragma once

#include <string>
#include <vector>

// What one run of a program wrote and how it ended.
struct ProgramRun {
    std::string out;
    std::string err;
    int status; // exit status, or -1 when the program did not exit normally
};

// Runs program in directory dir with the given arguments, standard input empty.
ProgramRun run_program(const std::string &program, const std::string &dir,
                       const std::vector<std::string> &args);

// The whole content of a file; fails the test when it cannot be read.
std::string file_text(const std::string &path);

// Writes bytes to path; fails the test when that is not possible.
void write_file(const std::string &path, const std::string &bytes);
