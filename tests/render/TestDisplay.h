#pragma once

// An X display for tests that open windows: the one in DISPLAY, or an Xvfb of our own that is
// stopped with the test process. Programs the test starts inherit DISPLAY.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace testdisplay {

class PrivateXServer {
public:
    // Empty when a display can be used; otherwise why not.
    static const std::string& Error() {
        static PrivateXServer server;
        return server._error;
    }

    ~PrivateXServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }

private:
    PrivateXServer() {
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') return;
        int ready[2];
        if (::pipe(ready) != 0) {
            _error = "cannot make a pipe for Xvfb";
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            // -displayfd picks a free display number and writes it once the server accepts clients.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        if (_pid < 0) {
            ::close(ready[0]);
            _error = "cannot fork to start Xvfb";
            return;
        }
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (::poll(&wait, 1, 200) > 0) {
                char buffer[16];
                const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
                if (got <= 0) break;
                number.append(buffer, std::size_t(got));
            }
        }
        ::close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            _error = "no X display: DISPLAY is not set and Xvfb did not start (install the xvfb package)";
            return;
        }
        number.erase(number.find('\n'));
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        // Software rendering gives the same pixels on every machine.
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }

    pid_t _pid = -1;
    std::string _error;
};

// The GL driver keeps a little memory for the life of the process. Pinning its libraries keeps
// that memory reachable after SDL unloads them, so the sanitizer build's leak checker passes over it.
inline void KeepGlDriversLoaded() {
    for (const char* library : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libglapi.so.0", "swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace testdisplay
