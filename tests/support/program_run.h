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

// Runs a command line through bash in directory dir, so that it may use pipes
// and redirections, with standard input empty unless the line redirects it.
ProgramRun run_shell(const std::string &dir, const std::string &command_line);

// A scratch folder of the running test's own, made if need be: named for the
// prefix, the test (its parameter dropped) and the process, so that tests run
// in parallel apart.
std::string scratch_dir(const std::string &prefix);

// text quoted for the shell.
std::string shell_quoted(const std::string &text);

// The whole content of a file; fails the test when it cannot be read.
std::string file_text(const std::string &path);

// The lines of text, without their line feeds.
std::vector<std::string> lines_of(const std::string &text);

// Writes bytes to path; fails the test when that is not possible.
void write_file(const std::string &path, const std::string &bytes);
