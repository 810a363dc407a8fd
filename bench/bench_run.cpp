// Runs one command repeatedly and prints, for each timed run, its wall time,
// the peak resident memory of the finished process as the kernel accounts it
// (ru_maxrss from wait4), its exit status and the processor time it used.
//
// Usage: bench_run [--through-cat] WARMUPS RUNS OUTFILE PROGRAM [ARG...]
// WARMUPS untimed runs come first and are not printed. Standard output of every
// run goes to OUTFILE (truncated each time), standard error to /dev/null,
// standard input from /dev/null. With --through-cat the program writes into a
// pipe that cat reads, and cat writes OUTFILE: the run is timed from the start
// of both to the end of both, as a shell times `PROGRAM | cat > OUTFILE`.
// Each timed run prints "SECONDS PEAK_BYTES EXIT_STATUS CPU_SECONDS", the last
// three of PROGRAM alone (user and system time together).
//
// The kernel counts into a child's peak the memory of the process that forked
// it, so the launcher stays small: it uses the C library alone and allocates
// nothing. An interpreter in its place would add its own tens of megabytes.
// Processor affinity set on the launcher (taskset) passes to both children.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    double seconds;
    long peak_bytes;
    int status; // exit status, or 128 + signal number
    double cpu_seconds;
};

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds_of(const timeval &t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Starts argv with the given standard input and output; standard error goes to
// /dev/null. Every descriptor the child is given is closed in the parent by the
// caller. -1 when fork fails.
pid_t start(char **argv, int in, int out, int close_in_child) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    int err = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || err < 0)
        _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (close_in_child >= 0)
        close(close_in_child);
    execv(argv[0], argv);
    _exit(127);
}

int exit_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool run_once(const char *out_path, char **argv, bool through_cat, RunResult *result) {
    static char cat_path[] = "/bin/cat";
    static char *cat_argv[] = {cat_path, nullptr};
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int pipe_ends[2] = {-1, -1};
    if (in < 0 || out < 0 || (through_cat && pipe(pipe_ends) != 0))
        return false;
    double begin = now();
    pid_t cat = -1;
    if (through_cat) {
        cat = start(cat_argv, pipe_ends[0], out, pipe_ends[1]);
        close(pipe_ends[0]);
    }
    pid_t pid = start(argv, in, through_cat ? pipe_ends[1] : out, -1);
    if (through_cat)
        close(pipe_ends[1]);
    close(in);
    close(out);
    if (pid < 0 || (through_cat && cat < 0))
        return false;
    int status = 0;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    int cat_status = 0;
    if (through_cat && waitpid(cat, &cat_status, 0) != cat)
        return false;
    result->seconds = now() - begin;
    result->peak_bytes = usage.ru_maxrss * 1024L;
    result->status = exit_status(status);
    result->cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    bool through_cat = argc > 1 && std::strcmp(argv[1], "--through-cat") == 0;
    if (through_cat) {
        --argc;
        ++argv;
    }
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: bench_run [--through-cat] WARMUPS RUNS OUTFILE PROGRAM [ARG...]\n");
        return 2;
    }
    int warmups = std::atoi(argv[1]);
    int runs = std::atoi(argv[2]);
    if (warmups < 0 || runs < 0) {
        std::fprintf(stderr, "bench_run: WARMUPS and RUNS must be 0 or more\n");
        return 2;
    }
    RunResult result;
    for (int i = 0; i < warmups + runs; ++i) {
        if (!run_once(argv[3], argv + 4, through_cat, &result)) {
            std::perror("bench_run");
            return 1;
        }
        if (i >= warmups)
            std::printf("%.6f %ld %d %.6f\n", result.seconds, result.peak_bytes, result.status,
                        result.cpu_seconds);
    }
    return 0;
}
