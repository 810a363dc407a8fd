/*
 * Turns a program and its arguments into one bash command, runs it with its output sent to
 * temporary files, then reads those files back and removes them. run_program only quotes and hands
 * over to run_shell. Both run_shell and scratch_dir need a running test, whose name goes into
 * their paths.
 */
#include "program_run.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

std::string shell_quoted(const std::string &text) {
    std::string result = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

ProgramRun run_program(const std::string &program, const std::string &dir,
                       const std::vector<std::string> &args) {
    std::string command = shell_quoted(program);
    for (const std::string &arg : args)
        command += " " + shell_quoted(arg);
    return run_shell(dir, command + " </dev/null");
}

ProgramRun run_shell(const std::string &dir, const std::string &command_line) {
    // Named for the test and the process, so that tests run in parallel apart.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char &c : name) {
        if (c == '/')
            c = '_'; // parametrised tests are named Test/N
    }
    std::string base = testing::TempDir() + "run_" + name + "_" + std::to_string(getpid());
    std::string out_path = base + ".out";
    std::string err_path = base + ".err";
    // The braces make the redirections cover a whole pipeline or list; a redirection inside the
    // line still wins for its own command.
    std::string command = "cd " + shell_quoted(dir) + " && { " + command_line + "; } >" +
                          shell_quoted(out_path) + " 2>" + shell_quoted(err_path) + " </dev/null";
    // Quoted a second time because system() hands the string to sh, which must pass it to bash as
    // one argument.
    int result = std::system(("bash -c " + shell_quoted(command)).c_str());
    ProgramRun run;
    run.status = result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = file_text(out_path);
    run.err = file_text(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return run;
}

std::string scratch_dir(const std::string &prefix) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Test/0 and Test/1 both give Test, so with one prefix and process each call clears the folder
    // of the case before.
    std::string dir = testing::TempDir() + prefix + "_" + name.substr(0, name.find('/')) + "_" +
                      std::to_string(getpid());
    // Emptied first: a folder left by an earlier run of the same process id
    // would hold what this test is about to make.
    EXPECT_EQ(
        std::system(("rm -rf " + shell_quoted(dir) + " && mkdir -p " + shell_quoted(dir)).c_str()),
        0);
    return dir;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string file_text(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path;
        return "";
    }
    std::string text;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return text;
}

void write_file(const std::string &path, const std::string &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    // A failure returns from here, so fwrite never gets a null file.
    ASSERT_NE(file, nullptr) << "cannot write " << path;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // Closing flushes the buffer, so a failed write may show only here.
    EXPECT_EQ(std::fclose(file), 0);
}
