#include "input/mapped_file.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t page_size = 0;

// The file part of the one block mapped at a time, for the bus-error handler.
// Volatile, so that they are stored before the block is read.
volatile uintptr_t guarded_start = 0;
volatile size_t guarded_length = 0;

struct sigaction previous_bus_action;
bool handler_installed = false;

// A mapped page that lies wholly past the end of its file cannot be read: the
// access raises SIGBUS. When that happens inside the block, the file shrank
// under it; from the faulting page on, the block's file part is replaced by
// zero pages and the access is made again. Any other bus error ends the
// program as it would have without this handler.
void on_bus_error(int signal, siginfo_t *info, void *) {
    uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    bool in_block = guarded_start != 0 && info->si_code > 0 && address >= guarded_start &&
                    address - guarded_start < guarded_length;
    if (in_block) {
        uintptr_t page = address & ~(uintptr_t(page_size) - 1);
        void *zeros = mmap(reinterpret_cast<void *>(page), guarded_start + guarded_length - page,
                           PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED)
            return;
    }
    sigaction(SIGBUS, &previous_bus_action, nullptr);
    // A fault happens again when the access is retried; a sent signal must be
    // sent again.
    if (info->si_code <= 0)
        raise(signal);
}

bool install_handler() {
    if (handler_installed)
        return true;
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    page_size = static_cast<size_t>(page);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, &previous_bus_action) != 0)
        return false;
    handler_installed = true;
    return true;
}

// Reads count bytes at offset into bytes, as far as the file goes.
void read_at(int descriptor, unsigned char *bytes, size_t count, off_t offset) {
    size_t done = 0;
    while (done < count) {
        ssize_t got =
            pread(descriptor, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // the file ended early, or cannot be read: the rest stays zero
        done += static_cast<size_t>(got);
    }
}

} // namespace

bool map_file(int descriptor, size_t size, MappedFile *mapped) {
    *mapped = MappedFile{};
    if (guarded_start != 0 || !install_handler() || size > SIZE_MAX - page_size)
        return false;
    size_t file_part = size / page_size * page_size;
    // The last part page and the zero byte after the block fit in one page.
    size_t length = file_part + page_size;
    void *reserved =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        return false;
    unsigned char *start = static_cast<unsigned char *>(reserved);
    if (file_part != 0 &&
        mmap(start, file_part, PROT_READ, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
        munmap(reserved, length);
        return false;
    }
    read_at(descriptor, start + file_part, size - file_part, static_cast<off_t>(file_part));
    mprotect(start + file_part, page_size, PROT_READ);
    guarded_start = reinterpret_cast<uintptr_t>(start);
    guarded_length = file_part;
    mapped->start = start;
    mapped->length = length;
    return true;
}

void unmap_file(MappedFile *mapped) {
    if (mapped->start == nullptr)
        return;
    if (reinterpret_cast<uintptr_t>(mapped->start) == guarded_start) {
        guarded_start = 0;
        guarded_length = 0;
    }
    munmap(mapped->start, mapped->length);
    *mapped = MappedFile{};
}
