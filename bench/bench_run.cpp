// Runs one command repeatedly and prints, for each timed run, its wall time and
// the peak resident memory of the finished process as the kernel accounts it
// (ru_maxrss from wait4).
//
// Usage: bench_run WARMUPS RUNS OUTFILE PROGRAM [ARG...]
// WARMUPS untimed runs come first and are not printed. Standard output of every run
// goes to OUTFILE (truncated each time), standard error to /dev/null, standard
// input from /dev/null. Each timed run prints "SECONDS PEAK_BYTES EXIT_STATUS".
//
// The kernel counts into a child's peak the memory of the process that forked
// it, so the launcher stays small: it uses the C library alone and allocates
// nothing. An interpreter in its place would add its own tens of megabytes.
#include <cstdio>
#include <cstdlib>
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
};

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool run_once(const char *out_path, char **argv, RunResult *result) {
    double start = now();
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    result->seconds = now() - start;
    result->peak_bytes = usage.ru_maxrss * 1024L;
    result->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_run WARMUPS RUNS OUTFILE PROGRAM [ARG...]\n");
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
        if (!run_once(argv[3], argv + 4, &result)) {
            std::perror("bench_run");
            return 1;
        }
        if (i >= warmups)
            std::printf("%.6f %ld %d\n", result.seconds, result.peak_bytes, result.status);
    }
    return 0;
}
