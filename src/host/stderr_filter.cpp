#include "stderr_filter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::StderrFilter {

namespace {

// A duplicate of the standard error the process started with, while the filter is installed.
std::atomic<int> stderrSaved{-1};

std::counting_semaphore<>& stderrDrained() {
    // Never destroyed: a reader that outlives the 2 s wait still signals it during exit.
    static auto* const semaphore = new std::counting_semaphore<>(0);
    return *semaphore;
}

void writeAll(int fd, const std::string& bytes) {
    // Failures are ignored: the reader must keep draining the pipe whatever the terminal does.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void reader(int in, int out) {
    LineDropper dropper;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        const std::string passed = dropper.feed(buffer, static_cast<std::size_t>(n));
        if (!passed.empty()) {
            writeAll(out, passed);
        }
    }
    writeAll(out, dropper.finish());
    ::close(in);
    stderrDrained().release();
}

void finishAtExit() {
    finish();
}

}  // namespace

std::string LineDropper::feed(const char* data, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = data[i];
        if (_dropping) {
            if (byte == '\n') {
                _dropping = false;
                _atLineStart = true;
            }
            continue;
        }
        if (!_atLineStart && _pending.empty()) {
            out += byte;
            if (byte == '\n') {
                _atLineStart = true;
            }
            continue;
        }
        _pending += byte;
        if (_pending == _prefix) {
            _dropping = true;
            _pending.clear();
            _atLineStart = false;
        } else if (_prefix.starts_with(_pending)) {
            _atLineStart = false;
        } else {
            out += _pending;
            _pending.clear();
            _atLineStart = byte == '\n';
        }
    }
    return out;
}

std::string LineDropper::finish() {
    std::string rest;
    rest.swap(_pending);
    return rest;
}

void install() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;

    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    // Only descriptor 2 may reach child processes: a child holding another end of the pipe
    // would keep the reader from ever seeing the end of input.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    std::fflush(stderr);
    if (::dup2(fds[1], STDERR_FILENO) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(saved);
        return;
    }
    ::close(fds[1]);
    stderrSaved = saved;
    std::thread(reader, fds[0], saved).detach();
    std::atexit(finishAtExit);
}

void finish() {
    const int saved = stderrSaved.exchange(-1);
    if (saved < 0) {
        return;
    }
    std::fflush(stderr);
    // Descriptor 2 was the pipe's last write end: replacing it lets the reader see the end.
    ::dup2(saved, STDERR_FILENO);
    stderrDrained().try_acquire_for(std::chrono::seconds(2));
}

bool active() {
    return stderrSaved.load() >= 0;
}

}  // namespace tarnwick::StderrFilter
